#include "platform/ui/LazyIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace bn::ui
{
namespace
{

// The pictures drawn ahead and the thread that draws them.
struct Predrawn {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, QImage> pictures;
    // What the thread draws, in order. Made and let go by the user-interface thread: the drawing
    // thread only reads it, so it never frees that thread's memory (which would take the
    // allocator's lock that the user-interface thread, building the window, keeps asking for).
    std::vector<std::pair<std::uint64_t, std::function<QImage()>>> queue;
    std::atomic<bool> stop{false};
    std::thread thread;

    ~Predrawn()
    {
        stop = true;
        if (thread.joinable()) thread.join();
    }

    std::optional<QImage> take(std::uint64_t key)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto it = pictures.find(key);
        if (it == pictures.end()) return std::nullopt;
        QImage picture = std::move(it->second);
        pictures.erase(it);
        return picture;
    }
};

Predrawn& predrawn()
{
    static Predrawn p;
    return p;
}

class LazyIconEngine final : public QIconEngine
{
  public:
    LazyIconEngine(std::function<QIcon(bool)> draw, std::uint64_t key) : m_draw(std::move(draw)), m_key(key) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const bool small = Small(rect.size()) && painter->device()->devicePixelRatio() <= 1.0;
        Drawn(small).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn(Small(size)).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn(Small(size)).pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn(false).availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }
    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::ScaledPixmapHook) {
            auto& arg = *static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            const qreal scale = arg.scale > 0 ? arg.scale : 1.0;
            arg.pixmap = Drawn(false).pixmap(arg.size / scale, scale, arg.mode, arg.state);
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

  private:
    static bool Small(const QSize& size)
    {
        return size.width() <= 16 && size.height() <= 16 && qApp && qApp->devicePixelRatio() <= 1.0;
    }

    const QIcon& Drawn(bool small)
    {
        if (m_full.isNull() && small) {
            if (m_small.isNull() && m_key)
                if (const std::optional<QImage> picture = predrawn().take(m_key)) m_small = smallIcon(*picture);
            if (m_small.isNull()) m_small = m_draw(true);
            return m_small;
        }
        if (m_full.isNull()) m_full = m_draw(false);
        return m_full;
    }

    std::function<QIcon(bool)> m_draw;
    std::uint64_t m_key;
    QIcon m_small, m_full;
};

} // namespace

QIcon lazyIcon(std::function<QIcon(bool smallOnly)> draw, std::uint64_t key)
{
    return QIcon(new LazyIconEngine(std::move(draw), key));
}

QImage smallIconPicture(const std::function<void(QPainter&)>& paint)
{
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    paint(p);
    p.end();
    return picture;
}

QIcon smallIcon(const QImage& picture)
{
    return QIcon(QPixmap::fromImage(picture));
}

void predrawIcons(std::vector<std::pair<std::uint64_t, std::function<QImage()>>> pictures)
{
    Predrawn& p = predrawn();
    if (p.thread.joinable() || !qApp || qApp->devicePixelRatio() > 1.0) return;
    p.stop = false;
    p.queue = std::move(pictures);
    p.thread = std::thread([&p] {
        for (const auto& [key, draw] : p.queue) {
            if (p.stop) return;
            QImage picture = draw();
            const std::lock_guard<std::mutex> lock(p.mutex);
            p.pictures.emplace(key, std::move(picture));
        }
    });
}

void stopPredrawingIcons()
{
    Predrawn& p = predrawn();
    p.stop = true;
    if (p.thread.joinable()) p.thread.join();
    p.queue.clear();
    const std::lock_guard<std::mutex> lock(p.mutex);
    p.pictures.clear();
}

} // namespace bn::ui
