#include "Addins/mmaddin/CAboutDialog.h"

#include "Addins/mmaddin/MmAddInStrings.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace
{

// The box's layout in pixels: 174 x 201 dialog units of its 8-point font, the picture across the top
// at its own size, OK centred below.
constexpr int kWidth = 261, kHeight = 327;
constexpr int kPictureHeight = 230;
constexpr QRect kOkButton{98, 293, 75, 23};

} // namespace

CAboutDialog::CAboutDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBrennicPro"));
    setWindowTitle(QStringLiteral("About Brennic Pro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(0, 0, kWidth, kPictureHeight);
    picture->setAlignment(Qt::AlignCenter);
    const QString file = QString::fromStdU16String((AddInResourceFolder() / u"202.png").u16string());
    picture->setPixmap(QPixmap(file));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(kOkButton);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
