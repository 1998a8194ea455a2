// Writes the program's picture as the icon theme's PNG files:
//   bndesktopicons FOLDER SIZE...  ->  FOLDER/<SIZE>x<SIZE>/apps/brennic.png
#include "Brennic/app/ProgramIcon.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bndesktopicons FOLDER SIZE...\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text that is no number, so a size such as "abc" or "0" fails the check
        // below and ends the run with status 1, after the sizes before it were written.
        const int size = std::atoi(argv[i]);
        // Both %2 take the size: 48 gives ROOT/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/brennic.png");
        if (size <= 0 || !QDir().mkpath(folder) || !ProgramIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "bndesktopicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
