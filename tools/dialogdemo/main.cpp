// dialogdemo [--grab FOLDER] [NAME...]: the panes' dialogs with the English texts and a settings
// object and registry of their own. Without --grab each named dialog (all when none is named) runs modally in
// turn; with --grab a picture of each is written to FOLDER/NAME.png instead.
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/panes/BNProgressWindow.h"
#include "Brennic/panes/CAboutDialog.h"
#include "Brennic/panes/CAutosaveDialog.h"
#include "Brennic/panes/CComboBoxSuper.h"
#include "Brennic/panes/CDocumentPropertiesSheet.h"
#include "Brennic/panes/CDocumentStyle.h"
#include "Brennic/panes/CFindDialog.h"
#include "Brennic/panes/CHyperlinkDialog.h"
#include "Brennic/panes/CLockDialog.h"
#include "Brennic/panes/CMyHyperLink.h"
#include "Brennic/panes/COptionsSheet.h"
#include "Brennic/panes/CSyncDialog.h"
#include "Brennic/panes/CTransparentDialog.h"
#include "Brennic/panes/CUnlockDialog.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace
{

// The small controls side by side: a priority box with pictures and a link.
class ControlsDialog : public bn::ui::Dialog
{
  public:
    ControlsDialog()
    {
        setWindowTitle(QStringLiteral("Small controls"));
        for (int i = 0; i < 4; ++i) {
            QPixmap picture(16, 16);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor::fromHsv(i * 60, 200, 220));
            p.setPen(Qt::darkGray);
            p.drawEllipse(1, 1, 13, 13);
            p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(i + 1));
            m_pictures << picture;
        }
        auto* box = new CComboBoxSuper(this);
        box->addItems({"Priority 1", "Priority 2", "Priority 3", "None"});
        box->m_pImageList = &m_pictures;
        box->SetColumnCount(1);
        for (int i = 0; i < 3; ++i)
            box->SetItemImage(i, i);
        box->GetItemRecord(0)->bold = true;
        auto* columns = new CComboBoxSuper(this);
        columns->addItems({"Task", "Note"});
        columns->SetColumnCount(3);
        columns->GetItemRecord(0)->columnTexts = {{1, "50 %"}, {2, "Ann"}};
        columns->setMinimumWidth(180);
        auto* link = new CMyHyperLink(this);
        link->setText(QStringLiteral("https://brennic.example/"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(columns);
        layout->addWidget(link);
    }

  private:
    QList<QPixmap> m_pictures;
};

struct Demo {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

std::vector<Demo> Demos()
{
    return {
        {"progress",
         [] {
             auto window = std::make_unique<BNProgressWindow>();
             window->Start(234);
             for (int i = 0; i < 96; ++i)
                 window->Step();
             return window;
         }},
        {"options", [] { return std::make_unique<COptionsSheet>(QStringLiteral("Options"), nullptr, 0); }},
        {"options-others",
         [] {
             auto sheet = std::make_unique<COptionsSheet>(QStringLiteral("Options"), nullptr, 1);
             return sheet;
         }},
        {"documentmode", [] { return std::make_unique<CDocumentStyle>(); }},
        {"sync", [] { return std::make_unique<CSyncDialog>(); }},
        {"autosave",
         [] {
             auto dialog = std::make_unique<CAutosaveDialog>();
             dialog->m_bEnableAutosave = 1;
             dialog->m_nAutosaveMinutes = 5;
             return dialog;
         }},
        {"hyperlink",
         [] {
             auto dialog = std::make_unique<CHyperlinkDialog>();
             dialog->m_strHyperlink = QStringLiteral("https://brennic.example/manual/");
             dialog->m_strName = QStringLiteral("Manual");
             return dialog;
         }},
        {"properties",
         [] {
             auto sheet = std::make_unique<CDocumentPropertiesSheet>();
             sheet->Page().m_strName = QStringLiteral("Garden plan");
             sheet->Page().m_strDescription = QStringLiteral("What to plant in spring\nand when.");
             sheet->Page().m_strAuthor = QStringLiteral("Ann");
             return sheet;
         }},
        {"find", [] { return std::make_unique<CFindDialog>(); }},
        {"lock", [] { return std::make_unique<CLockDialog>(); }},
        {"unlock", [] { return std::make_unique<CUnlockDialog>(); }},
        {"transparency",
         [] {
             auto dialog = std::make_unique<CTransparentDialog>();
             dialog->m_nValue = 191;
             return dialog;
         }},
        {"about", [] { return std::make_unique<CAboutDialog>(); }},
        {"controls", [] { return std::make_unique<ControlsDialog>(); }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    // The demo keeps its settings and registry to itself.
    QTemporaryDir home;
    setenv("BN_REGISTRY_DIR", (home.path() + QStringLiteral("/registry")).toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    LanguageTranslator translator;
    translator.LoadLanguageFile(std::string(BN_BRENNIC_RES_DIR) + "/Languages/English.xml");
    bn::ui::Dialog::setTranslation([&translator](QWidget* w) { translator.TranslateChildControls(w); });
    CParams params;
    params.LoadLevelNames(translator);
    g_pParams = &params;

    QStringList args = app.arguments().mid(1);
    QString grabFolder;
    if (args.size() >= 2 && args[0] == QLatin1String("--grab")) {
        grabFolder = args[1];
        args = args.mid(2);
        QDir().mkpath(grabFolder);
    }
    int shown = 0;
    for (const Demo& demo : Demos()) {
        if (!args.isEmpty() && !args.contains(QLatin1String(demo.name))) continue;
        std::unique_ptr<QDialog> dialog = demo.make();
        ++shown;
        if (grabFolder.isEmpty()) {
            dialog->exec();
            continue;
        }
        dialog->show();
        // Let the window settle (layouts, fonts, the first paint) before it is grabbed.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString file = grabFolder + u'/' + QLatin1String(demo.name) + QStringLiteral(".png");
        if (!dialog->grab().save(file)) {
            std::cerr << "cannot write " << file.toStdString() << '\n';
            return 1;
        }
        std::cout << file.toStdString() << '\n';
        dialog->hide();
    }
    g_pParams = nullptr;
    if (shown == 0) {
        std::cerr << "no such dialog\n";
        return 2;
    }
    return 0;
}
