#include "platform/richtext/RichTextDialogs.h"

#include "platform/richtext/PreviewView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bn::richtext {

namespace {

class StandardDialogs final : public RichTextDialogs {
public:
    QString openFileName(QWidget* parent, const QString& kind) override
    {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter(kind));
    }

    QString saveFileName(QWidget* parent, const QString& kind) override
    {
        QString path = QFileDialog::getSaveFileName(parent, QString(), QString(), filter(kind));
        if (!path.isEmpty() && kind == QLatin1String("rtf") && !path.contains(QLatin1Char('.')))
            path += QLatin1String(".rtf");
        return path;
    }

    std::optional<std::pair<int, int>> tableSize(QWidget* parent) override
    {
        QDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("Insert Table"));
        auto* rows = new QSpinBox(&dialog);
        auto* columns = new QSpinBox(&dialog);
        rows->setRange(1, 500);
        columns->setRange(1, 63);
        rows->setValue(2);
        columns->setValue(3);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("&Rows:"), rows);
        form->addRow(QStringLiteral("&Columns:"), columns);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(form);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return std::pair{rows->value(), columns->value()};
    }

    std::optional<QString> findText(QWidget* parent, const QString& last) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, QStringLiteral("Find"), QStringLiteral("Find &what:"),
                                                   QLineEdit::Normal, last, &ok);
        if (!ok) return std::nullopt;
        return text;
    }

    bool pageSetup(QWidget* parent, QPageLayout& layout) override
    {
        QPrinter printer;
        printer.setPageLayout(layout);
        QPageSetupDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        layout = printer.pageLayout();
        return true;
    }

    void printPreview(QWidget* parent, const QTextDocument& document, const QPageLayout& layout) override
    {
        PreviewDialog dialog(parent);
        dialog.view()->setDocument(document, layout);
        dialog.exec();
    }

    void showMessage(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, QString(), text);
    }

private:
    static QString filter(const QString& kind)
    {
        if (kind == QLatin1String("rtf")) return QStringLiteral("Rich Text (*.rtf);;Text (*.txt);;All Files (*)");
        if (kind == QLatin1String("picture"))
            return QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All Files (*)");
        return QStringLiteral("All Files (*)");
    }
};

} // namespace

RichTextDialogs& standardRichTextDialogs()
{
    static StandardDialogs dialogs;
    return dialogs;
}

} // namespace bn::richtext
