// Files dropped on a note editor: which drags are taken, and what reaches the receiver.
#include "Brennic/notes/CInkDropTarget.h"
#include "DrawTestSupport.h"
#include "support/TempEnv.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct Receiver final : IDropFileHandler {
    void OnDropFile(const std::filesystem::path& path) override { paths.push_back(path); }
    std::vector<std::filesystem::path> paths;
};

std::unique_ptr<QMimeData> Files(const QStringList& paths, bool privateFormat = false)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << (p.contains("://") ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    if (privateFormat) data->setData(g_strMultiFilerFormat, "topics");
    return data;
}

class InkDropTargetTest : public testing::Test {
protected:
    void SetUp() override
    {
        drawtest::app();
        const std::string dir = bn::test::makeTempDir("drop");
        for (const char* name : {"a.png", "b.txt"}) {
            std::ofstream(dir + "/" + name) << "x";
            files << QString::fromStdString(dir + "/" + name);
        }
        folder = QString::fromStdString(dir);
    }

    QStringList files;
    QString folder;
    Receiver receiver;
    CInkDropTarget target{receiver};
};

} // namespace

TEST_F(InkDropTargetTest, WhichDragsAreTaken)
{
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        Qt::DropAction effect;
    };
    auto text = std::make_unique<QMimeData>();
    text->setText("hello");
    Case cases[] = {
        {"one local file", Files({files[0]}), Qt::CopyAction},
        {"two local files", Files(files), Qt::CopyAction},
        {"topics that also offer a file", Files({files[0]}, true), Qt::IgnoreAction},
        {"a remote address", Files({"https://example.org/a.png"}), Qt::IgnoreAction},
        {"a local and a remote address", Files({files[0], "ftp://example.org/b"}), Qt::IgnoreAction},
        {"text only", std::move(text), Qt::IgnoreAction},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.effect, CInkDropTarget::DragEffect(c.data.get())) << c.name;
    EXPECT_EQ(Qt::IgnoreAction, CInkDropTarget::DragEffect(nullptr));
    EXPECT_NE(0u, g_cfMultiFiler);
}

TEST_F(InkDropTargetTest, OnlyASingleFileReachesTheReceiver)
{
    EXPECT_TRUE(target.Drop(Files({files[1]}).get()));
    ASSERT_EQ(1u, receiver.paths.size());
    EXPECT_EQ(files[1].toStdString(), receiver.paths[0].string());

    EXPECT_TRUE(target.Drop(Files(files).get()));  // two files: nothing, but a file list was there
    EXPECT_TRUE(target.Drop(Files({folder}).get()));  // a folder is no file
    EXPECT_FALSE(target.Drop(Files({"https://example.org/a.png"}).get()));
    EXPECT_FALSE(target.Drop(Files({files[0]}, true).get()));
    EXPECT_EQ(1u, receiver.paths.size());
}

TEST_F(InkDropTargetTest, TheWindowTakesDropsThroughItsEvents)
{
    QWidget window;
    target.Register(&window);
    EXPECT_TRUE(window.acceptDrops());
    const auto one = Files({files[0]});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, one.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(Qt::CopyAction, enter.dropAction());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, one.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    EXPECT_EQ(1u, receiver.paths.size());

    const auto topics = Files({files[0]}, true);
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, topics.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &refused);
    EXPECT_FALSE(refused.isAccepted());
}
