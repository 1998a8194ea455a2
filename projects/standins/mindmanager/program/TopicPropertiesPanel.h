// The panel beside the tree: every property of the current topic, each editor applying its change
// through the model as one property set (so clients hear (4,1) and (4,2) for it).
#pragma once
#include <QScrollArea>
#include <QTimer>

#include <memory>
#include <string>

class QByteArray;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QTextEdit;

namespace bn::ui {
class ColorButton;
}

namespace bn::standins::mm {

class MapState;
class MapTopic;
class MmModel;

class TopicPropertiesPanel final : public QScrollArea {
    Q_OBJECT

public:
    explicit TopicPropertiesPanel(MmModel& model, QWidget* parent = nullptr);

    // The topic shown; an empty GUID or no map shows nothing.
    void showTopic(std::shared_ptr<MapState> map, const std::u16string& guid);
    const std::u16string& guid() const { return guid_; }
    // Reads the topic again (after a change made elsewhere).
    void refresh();
    // Notes typed but not applied yet go to the topic now.
    void commitNotes();

signals:
    void editFailed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopic();
    QWidget* buildTask();
    QWidget* buildFont();
    QWidget* buildLink();
    QWidget* buildNotes();
    QWidget* buildAttachments();
    QWidget* buildAttributes();
    QWidget* buildRelationships();
    // One property set on the current topic; nothing while the panel fills itself.
    template <class F> void apply(F&& change);
    void applyAttributes();
    void addAttachment();
    void addRelationship();
    void attachmentCommand(int which);
    MapTopic* topic() const;
    // Shows the notes' RTF, only its first part, read-only, when it is too long to show whole.
    void showNotesRtf(const QByteArray& rtf);

    MmModel& model_;
    std::shared_ptr<MapState> map_;
    std::u16string guid_;
    bool filling_ = false;
    bool notesDirty_ = false;
    bool stale_ = false; // the topic changed while the panel was hidden: it reads it once shown
    std::u16string notesShownFor_; // the topic whose notes the editor holds // notes typed since they were last applied
    QTimer notesTimer_;

    QWidget* body_ = nullptr;
    QLineEdit* text_ = nullptr;
    QCheckBox* collapsed_ = nullptr;
    QLabel* guidLabel_ = nullptr;
    QLabel* extras_ = nullptr;
    QDateEdit *start_ = nullptr, *due_ = nullptr;
    QSpinBox *duration_ = nullptr, *priority_ = nullptr, *complete_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit *categories_ = nullptr, *resources_ = nullptr;
    QFontComboBox* fontName_ = nullptr;
    QDoubleSpinBox* fontSize_ = nullptr;
    QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr, *strikeOut_ = nullptr;
    ui::ColorButton *fill_ = nullptr, *textColor_ = nullptr;
    QLineEdit *address_ = nullptr, *arguments_ = nullptr;
    QCheckBox* absolute_ = nullptr;
    QTextEdit* notes_ = nullptr;
    QListWidget* attachments_ = nullptr;
    QTableWidget* attributes_ = nullptr;
    QListWidget* relationships_ = nullptr;
};

} // namespace bn::standins::mm
