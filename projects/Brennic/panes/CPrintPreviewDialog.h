// The print preview of a map: the topics laid out as one rich-text document (numbered when the
// numbering setting is on, with ink captions and notes as pictures and the notes' rich text), shown
// page by page with zoom, and printed to a printer or a PDF file.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/richtext/PreviewView.h"
#include "typelib/Brennic.h"

#include <vector>

class QTextDocument;

class CPrintPreviewDialog : public bn::richtext::PreviewDialog {
    Q_OBJECT
public:
    explicit CPrintPreviewDialog(QWidget* parent = nullptr);

    // What to print, set by the opener before the dialog is shown. Topic text and notes start on.
    bool m_bSelectedOnly = false;
    bool m_bPrintNotes = true;
    bool m_bPrintTopicText = true;
    // The map, and the tree's selected topics in selection order.
    void SetTopics(ITaskTree* tree, std::vector<bn::com::CComPtr<ITask>> selected);

    // Lays the topics out into the preview (done when the dialog is shown).
    void InitDialog();
    // The laid-out document on the page layout of the preview.
    void BuildDocument(QTextDocument& document, const QPageLayout& layout) const;
    int exec() override;

private:
    void PrintList(QTextDocument& document, ITaskList* list, int level, const QString& prefix, QSize picture) const;
    void PrintTask(QTextDocument& document, ITask* task, int level, const QString& number, QSize picture) const;

    bn::com::CComPtr<ITaskTree> m_tree;
    std::vector<bn::com::CComPtr<ITask>> m_selected;
};

// The picture of a bitmap handle of the model (ink captions and ink notes): the handle names a QImage
// in the process's bitmap table; an unknown handle gives a null image.
QImage ImageOfBitmapHandle(LONG handle);
