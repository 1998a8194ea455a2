// BNWordExport: writes a map into a new word-processor document through the word processor's
// automation: one heading per topic, styled by its level, followed by the topic's ink and notes,
// with an optional table of contents. The export commands use one object per export:
//
//   CBNWordExport word;
//   if (!word.InitWord()) { /* say that the application cannot be started */ }
//   else { word.ExportToWord(data, numbering, contents, useTemplate, path, onlySelected); word.Done(); }
//
// The word processor stays open and visible with the new document after Done. The user's
// clipboard is left alone: notes and pictures reach the word processor as files.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#define BNWORDEXPORT_API __attribute__((visibility("default")))

struct IDocumentData;

class BNWORDEXPORT_API CBNWordExport
{
  public:
    CBNWordExport();
    CBNWordExport& operator=(const CBNWordExport& other);

    // Starts "Word.Application.8" as a local server. False when it cannot be started.
    bool InitWord();
    // Writes the map, or only its selected topics, into a new document (on the template at
    // `templatePath` when useTemplate is set) and makes the word processor show it. enumerate:
    // headings numbered "1.2.3"; tableOfContents: a table of contents and a page break before the
    // headings. Needs InitWord. False when the word processor failed a call (a template it cannot
    // find, a file it cannot save) and the document is not shown. True when the document is
    // complete; when it could be saved but not shown, the thread's error object says where it is
    // and that nothing shows it.
    bool ExportToWord(IDocumentData* data, int enumerate, int tableOfContents, int useTemplate,
                      bn::com::CComBSTR templatePath, int onlySelected);
    // Lets go of the word processor, which stays open.
    void Done();

  private:
    bn::com::CComPtr<IDispatch> m_pWord;
};
