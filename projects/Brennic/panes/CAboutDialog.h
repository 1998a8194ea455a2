// The about box: the program's picture, its version, and links to the maker's web site and mail
// address, all on white. Both addresses are translation keys, so a language file can replace them.
#pragma once
#include "platform/ui/Dialog.h"

class CMyHyperLink;
class QLabel;

class CAboutDialog : public bn::ui::Dialog
{
  public:
    // The built-in addresses (also their translation keys).
    static constexpr char16_t kWebAddress[] = u"https://brennic.example/";
    static constexpr char16_t kMailAddress[] = u"support@brennic.example";

    explicit CAboutDialog(QWidget* parent = nullptr);

    CMyHyperLink* WebLink() const { return m_web; }
    CMyHyperLink* MailLink() const { return m_mail; }
    QLabel* VersionLine() const { return m_version; }
    // The picture at the top.
    static QPixmap Banner();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnInitDialog();

    CMyHyperLink* m_web;
    CMyHyperLink* m_mail;
    QLabel* m_version;
    bool m_initialised = false;
};

// The about command (206).
void RunAboutDialog(QWidget* parent);
