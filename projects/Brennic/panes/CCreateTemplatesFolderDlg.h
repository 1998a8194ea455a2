// Asks for the name of a new template folder below the folder the user right-clicked.
#pragma once
#include "Brennic/panes/CFolderNameDlg.h"

class CCreateTemplatesFolderDlg : public CFolderNameDlg
{
    Q_OBJECT
  public:
    enum : int { IDD = 33990, IDC_NAME = 1070 };

    // The parent folder's relative and full paths; neither is shown.
    CCreateTemplatesFolderDlg(const QString& relativeParent, const QString& fullParent, QWidget* parent = nullptr)
        : CFolderNameDlg(QStringLiteral("sCreateTemplateFolder"), IDC_NAME, fullParent, parent),
          m_relativeParent(relativeParent)
    {
        setObjectName(QStringLiteral("CCreateTemplatesFolderDlg"));
    }

  private:
    QString m_relativeParent;
};
