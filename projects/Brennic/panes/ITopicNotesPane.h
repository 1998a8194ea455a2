// What the topic-properties dispatcher asks of the notes pane (CTopicNotes implements it): the
// notes editor's text and colour, the ink of the ink tab, the tabs, the cover and the forwarded
// editor requests.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/IInkBitmap.h"

#include <QString>

#include <memory>
#include <string>

class CTask;
class QWidget;

class ITopicNotesPane
{
  public:
    virtual void SetRtfText(const QString& text) = 0;
    // The same text given one byte a character (none above U+00FF), not widened on its way.
    virtual void SetRtfLatin1(const QByteArray& latin1) = 0;
    virtual QString GetRtfText() = 0;
    // Whether the text was edited since SetRtfText.
    virtual bool IsTextEdited() = 0;
    virtual QString GetPlainText() = 0;
    virtual void SetBackColor(COLORREF colour) = 0;
    virtual COLORREF GetBackColor() = 0;
    // The ink of the ink tab as TabletData text; without an ink control nothing is kept.
    virtual void SetInkData(const std::u16string& text) = 0;
    // The ink of the ink tab into `data` when the user changed it since SetInkData; false (and
    // `data` untouched) when it is unchanged or there is no ink control.
    virtual bool GetEditedTabletData(std::u16string* data) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsInkTabSelected() = 0;
    virtual void SelectTextTab() = 0;
    virtual void SelectInkTab() = 0;
    // Lays out the current tab and takes the cover off the editor's text / covers it.
    virtual void UncoverContent() = 0;
    virtual void CoverContent() = 0;
    virtual void SetPaneEnabled(bool enabled) = 0;
    virtual bool FindText(const QString& text, bool matchCase, bool wholeWord) = 0;
    // The editor's own spelling check; true when the user ended it.
    virtual bool SpellCheckNotes() = 0;
    virtual bool InsertPicture(const QString& path) = 0;
    // The rich-text control's window (the clipboard commands' target); null without one.
    virtual QWidget* GetRtfEditorWindow() = 0;
    // The note ink of `task` as the ink control renders it; null without an ink control.
    virtual std::unique_ptr<IInkBitmap> RenderNotesInk(CTask* task) = 0;

  protected:
    ~ITopicNotesPane() = default;
};
