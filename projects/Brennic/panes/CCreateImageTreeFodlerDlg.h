// Asks for the name of a new picture folder below the folder the user right-clicked.
#pragma once
#include "Brennic/panes/CFolderNameDlg.h"

class CCreateImageTreeFodlerDlg : public CFolderNameDlg
{
    Q_OBJECT
  public:
    enum : int { IDD = 379, IDC_NAME = 1072 };

    explicit CCreateImageTreeFodlerDlg(const QString& parentFolder, QWidget* parent = nullptr)
        : CFolderNameDlg(QStringLiteral("sCreateFlipChartFolder"), IDC_NAME, parentFolder, parent)
    {
        setObjectName(QStringLiteral("CCreateImageTreeFodlerDlg"));
    }
};
