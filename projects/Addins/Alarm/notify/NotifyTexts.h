// The notifier's own texts: its title, which every message box of it carries as caption.
#pragma once
#include <QString>

namespace NotifyTexts
{
inline QString Caption()
{
    return QStringLiteral("Notify addin for BN 4.0 Pro");
}
} // namespace NotifyTexts
