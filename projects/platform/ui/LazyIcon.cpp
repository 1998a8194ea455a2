#include "platform/ui/LazyIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

namespace bn::ui
{
namespace
{

class LazyIconEngine final : public QIconEngine
{
  public:
    explicit LazyIconEngine(std::function<QIcon(bool)> draw) : m_draw(std::move(draw)) {}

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
            if (m_small.isNull()) m_small = m_draw(true);
            return m_small;
        }
        if (m_full.isNull()) m_full = m_draw(false);
        return m_full;
    }

    std::function<QIcon(bool)> m_draw;
    QIcon m_small, m_full;
};

} // namespace

QIcon lazyIcon(std::function<QIcon(bool smallOnly)> draw)
{
    return QIcon(new LazyIconEngine(std::move(draw)));
}

} // namespace bn::ui
