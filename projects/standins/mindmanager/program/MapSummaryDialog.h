// The map's summary: the seven texts clients read and set through Document.Summary, edited by the
// user. OK sets the texts the user changed, so a client's change made while the dialog was open
// to a text the user left alone stays.
#pragma once
#include "standins/mindmanager/MapDocument.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace bn::standins::mm {

class MapState;

class MapSummaryDialog final : public QDialog {
    Q_OBJECT

public:
    MapSummaryDialog(std::shared_ptr<MapState> map, const QString& mapName, QWidget* parent = nullptr);

    // The editor of one text (Description is a QPlainTextEdit, the others QLineEdits).
    QWidget* editor(SummaryField field) const { return editors_[size_t(field)]; }
    // Sets the changed texts; false (and nothing set) when the map was closed meanwhile.
    bool apply();

    void accept() override;

private:
    QString textOf(SummaryField field) const;

    std::shared_ptr<MapState> map_;
    std::array<QWidget*, SummaryFieldCount> editors_{};
    std::array<QString, SummaryFieldCount> shown_; // the texts as the dialog opened with them
};

} // namespace bn::standins::mm
