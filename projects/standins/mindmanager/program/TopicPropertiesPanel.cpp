/*
 * Builds a scrolling side panel that shows one topic of a map, chosen by showTopic through its map
 * state and guid, and writes the user's edits back through the model. The constructor builds eight
 * groups of fields, and refresh fills every field from the topic while filling_ is set. Each
 * field's handler re-reads the topic, skips values that did not change, and sends a change through
 * apply or a model call such as renameTopic. Attachments go through the topic's COM object, as a
 * client would. Notes are held back and committed after a pause in typing, or before the panel
 * switches topics.
 */
#include "standins/mindmanager/program/TopicPropertiesPanel.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/richtext/MarkedTextEdit.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/Prompts.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/TopicXml.h"
#include "standins/mindmanager/program/QtText.h"
#include "typelib/MindManager.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <map>

namespace bn::standins::mm {

namespace {

// The special value of each date field: a date edit at this minimum shows "None", and toDATE turns
// it back into 0.
const QDate kDateZero(1899, 12, 30); // day 0 of DATE, shown as "None"

// Hours in a duration unit (1 hours, 2 days, 3 weeks): a day is 8 hours, a week 5 days.
LONG hoursPerUnit(int unit) { return unit == 2 ? 8 : unit == 3 ? 40 : 1; }

// Whole days are counted from kDateZero and any fraction of a day is dropped, so a DATE of
// 45000.75 shows the day 45000 days after it.
QDate toDate(DATE date) { return date == 0 ? kDateZero : kDateZero.addDays(qint64(date)); }
// A date on or before day 0 is stored as 0, so the "None" date writes 0 and never a negative DATE.
DATE toDATE(const QDate& date) { return date <= kDateZero ? 0 : DATE(kDateZero.daysTo(date)); }

// A colour whose alpha is 0 has no colour, so it shows as NoColor whatever its red, green and blue
// are.
ui::Colorref toColorref(const MapColor& c)
{
    return c.alpha == 0 ? ui::ColorButton::NoColor : ui::rgb(c.red, c.green, c.blue);
}
MapColor toMapColor(ui::Colorref c)
{
    // No colour becomes a colour whose first member, the one toColorref tests as alpha, is 0; the
    // white behind it is never shown.
    if (c == ui::ColorButton::NoColor) return MapColor{0, 255, 255, 255};
    // The low byte of a Colorref is red, the next green and the next blue, so 0x00FF8040 gives red
    // 0x40, green 0x80 and blue 0xFF, with alpha 255.
    return MapColor{255, LONG(c & 0xFF), LONG((c >> 8) & 0xFF), LONG((c >> 16) & 0xFF)};
}

// The group box takes ownership of the layout, and the box is owned by the panel's column once the
// constructor adds it.
QGroupBox* group(const QString& title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// The topic's attachments as a client sees them, so the window's attachments keep the same rules.
com::CComPtr<IMmAttachments> attachmentsOf(IDispatch* topic)
{
    com::CComPtr<IMmAttachments> list;
    com::CComPtr<IMm6Topic> topic6;
    com::CComPtr<IMm5Topic> topic5;
    // Interface 6 is tried first and interface 5 after it; if the topic has neither, or the getter
    // fails, the returned pointer stays null and callers must check it.
    if (SUCCEEDED(topic->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic6.p))) && topic6)
        topic6->get_Attachments(&list.p);
    else if (SUCCEEDED(topic->QueryInterface(IID_IMm5Topic, reinterpret_cast<void**>(&topic5.p))) && topic5)
        topic5->get_Attachments(&list.p);
    return list;
}

// The reason a call failed, from the error object it raised.
QString lastError(HRESULT hr)
{
    // GetErrorInfo hands over and clears the thread's error object, so the reason can be read only
    // once, right after the failing call.
    IErrorInfo* info = nullptr;
    QString text;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR description = nullptr;
        if (SUCCEEDED(info->GetDescription(&description)) && description)
            text = qtext(std::u16string(com::bstrView(description)));
        SysFreeString(description);
        info->Release();
    }
    // With no description, the code is shown as eight hex digits with leading zeros, for example
    // "Error 0x80004005." for E_FAIL.
    if (text.isEmpty()) text = QObject::tr("Error 0x%1.").arg(quint32(hr), 8, 16, QChar(u'0'));
    return text;
}

} // namespace

// Construction only builds the widgets; the fields stay empty until refresh runs while the panel
// is visible.
TopicPropertiesPanel::TopicPropertiesPanel(MmModel& model, QWidget* parent) : QScrollArea(parent), model_(model)
{
    setObjectName(QStringLiteral("TopicProperties"));
    // The body stretches to the panel's width, and the horizontal scroll bar is switched off, so
    // long fields shrink rather than scroll sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    // The groups are stacked in this order, and the stretch added after them keeps them at the top
    // when the panel is taller than their contents.
    for (QWidget* part : {buildTopic(), buildTask(), buildFont(), buildLink(), buildNotes(), buildAttachments(),
                          buildAttributes(), buildRelationships()})
        column->addWidget(part);
    column->addStretch(1);
    setWidget(body_);
    // The wheel scrolls the panel: it changes a value only in the box the user clicked or tabbed into.
    for (QWidget* box : body_->findChildren<QWidget*>()) {
        // This pass runs after all groups are built, so every spin box and combo box in them gets
        // the filter; boxes added later would not.
        if (!qobject_cast<QAbstractSpinBox*>(box) && !qobject_cast<QComboBox*>(box)) continue;
        // StrongFocus takes focus on click or Tab but not on the wheel, so scrolling over a box
        // does not focus it and start changing its value.
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    }
    // Each change to the notes restarts this single-shot timer, so notes are committed 700 ms
    // after the last keystroke, not on every one.
    notesTimer_.setSingleShot(true);
    notesTimer_.setInterval(700);
    connect(&notesTimer_, &QTimer::timeout, this, &TopicPropertiesPanel::commitNotes);
    // No topic is shown at first; the refresh that follows finds the panel hidden and only marks
    // it stale until it is first shown.
    showTopic(nullptr, {});
}

bool TopicPropertiesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area watches its own scroll bars too: only the boxes are held back.
    auto* box = qobject_cast<QWidget*>(watched);
    const bool isBox = qobject_cast<QAbstractSpinBox*>(watched) || qobject_cast<QComboBox*>(watched);
    // Wheel events over a box that has focus still reach the box, so a user can still wheel
    // through a box they clicked into.
    if (event->type() != QEvent::Wheel || !isBox || box->hasFocus()) return QScrollArea::eventFilter(watched, event);
    // The wheel over an unfocused box scrolls the panel instead, and returning true keeps the box
    // from seeing the event.
    QCoreApplication::sendEvent(verticalScrollBar(), event);
    return true;
}

void TopicPropertiesPanel::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // A refresh skipped while the panel was hidden is made up for when it is shown, so the fields
    // never show an older topic's values.
    if (stale_) refresh();
}

// The topic is looked up again on every call and comes back null when no map is set or the guid is
// no longer in it, which every handler checks before it writes.
MapTopic* TopicPropertiesPanel::topic() const { return map_ ? map_->topic(guid_) : nullptr; }

template <class F> void TopicPropertiesPanel::apply(F&& change)
{
    // While refresh fills the fields their change signals also fire; filling_ keeps those
    // programmatic values from being written back as edits.
    if (filling_ || !topic()) return;
    const HRESULT hr = model_.changeTopic(*map_, guid_, std::forward<F>(change));
    // The change's HRESULT reaches the user as the editFailed signal, carrying the reason taken
    // from the error object.
    if (FAILED(hr)) emit editFailed(tr("The change cannot be made: %1").arg(lastError(hr)));
}

QWidget* TopicPropertiesPanel::buildTopic()
{
    auto* form = new QFormLayout;
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("TopicText"));
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        const MapTopic* t = topic();
        // editingFinished also fires when the field merely loses focus, so an unchanged text or a
        // read-only cut text never reaches renameTopic.
        if (filling_ || !t || text_->isReadOnly() || utext(text_->text()) == t->text) return;
        if (FAILED(model_.renameTopic(*map_, guid_, utext(text_->text()))))
            emit editFailed(tr("The topic cannot be renamed."));
    });
    collapsed_ = new QCheckBox(tr("Subtopics collapsed"));
    connect(collapsed_, &QCheckBox::toggled, this, [this](bool on) {
        apply([on](MapTopic& t) {
            t.collapsed = on;
            return S_OK;
        });
    });
    guidLabel_ = new QLabel;
    guidLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    extras_ = new QLabel;
    fill_ = new ui::ColorButton;
    fill_->setObjectName(QStringLiteral("FillColor"));
    fill_->setGlyph(ui::ColorButton::Glyph::Fill);
    fill_->setDefaultColor(ui::ColorButton::NoColor);
    fill_->setEntryTexts(tr("No Fill"), tr("More Colors..."));
    connect(fill_, &ui::ColorButton::colorPicked, this, [this](ui::Colorref c) {
        apply([c](MapTopic& t) {
            t.fill = toMapColor(c);
            return S_OK;
        });
    });
    textColor_ = new ui::ColorButton;
    textColor_->setObjectName(QStringLiteral("TextColor"));
    textColor_->setGlyph(ui::ColorButton::Glyph::Text);
    // The text colour's default is 0, and picking NoColor from this button stores colour 0 with
    // alpha 255, not a colour with alpha 0 as the fill does.
    textColor_->setDefaultColor(0);
    textColor_->setEntryTexts(tr("Automatic"), tr("More Colors..."));
    connect(textColor_, &ui::ColorButton::colorPicked, this, [this](ui::Colorref c) {
        apply([c](MapTopic& t) {
            t.textColor = toMapColor(c == ui::ColorButton::NoColor ? 0 : c);
            return S_OK;
        });
    });
    auto* colours = new QHBoxLayout;
    colours->addWidget(new QLabel(tr("Fill:")));
    colours->addWidget(fill_);
    colours->addSpacing(12);
    colours->addWidget(new QLabel(tr("Text:")));
    colours->addWidget(textColor_);
    colours->addStretch(1);
    form->addRow(tr("Text:"), text_);
    form->addRow(QString(), collapsed_);
    form->addRow(tr("Colours:"), colours);
    form->addRow(tr("Id:"), guidLabel_);
    form->addRow(tr("Other parts:"), extras_);
    return group(tr("Topic"), form);
}

QWidget* TopicPropertiesPanel::buildTask()
{
    auto* form = new QFormLayout;
    // One maker serves both date fields: the member pointer selects which MapTask date its handler
    // writes.
    auto makeDate = [this](const QString& name, DATE MapTask::*field) {
        auto* edit = new QDateEdit;
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setMinimumDate(kDateZero);
        // The special text is shown while the date equals the minimum set just above, which is
        // kDateZero.
        edit->setSpecialValueText(tr("None"));
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // dateChanged fires on every step of the date, each one a separate change, and it does so
        // during refresh too, when apply drops it because filling_ is set.
        connect(edit, &QDateEdit::dateChanged, this, [this, field](const QDate& date) {
            apply([field, date](MapTopic& t) {
                t.task.*field = toDATE(date);
                return S_OK;
            });
        });
        return edit;
    };
    start_ = makeDate(QStringLiteral("StartDate"), &MapTask::start);
    due_ = makeDate(QStringLiteral("DueDate"), &MapTask::due);
    auto makeSpin = [this](const QString& name, int low, int high, const QString& none, LONG MapTask::*field) {
        auto* spin = new QSpinBox;
        spin->setObjectName(name);
        spin->setRange(low, high);
        spin->setSpecialValueText(none);
        // editingFinished fires on Enter or on losing focus, so one edit yields one change and not
        // one per typed digit.
        connect(spin, &QSpinBox::editingFinished, this, [this, spin, field] {
            const LONG value = spin->value();
            // A value equal to the topic's one is not written, so tabbing through a spin box
            // changes nothing.
            if (const MapTopic* t = topic(); !t || t->task.*field == value) return; // left without a change
            apply([field, value](MapTopic& t) {
                t.task.*field = value;
                return S_OK;
            });
        });
        return spin;
    };
    // The duration is kept in hours and shown in its unit when it is a whole number of them.
    duration_ = new QSpinBox;
    // The box holds the number of the chosen unit, not hours: refresh divides by the unit's hours
    // and this handler multiplies back.
    duration_->setObjectName(QStringLiteral("Duration"));
    duration_->setRange(0, 1000000);
    connect(duration_, &QSpinBox::editingFinished, this, [this] {
        // For example, 3 with Days chosen stores 24 hours; the product is capped at the largest
        // LONG.
        const LONG hours = LONG(std::min<qint64>(qint64(duration_->value()) * hoursPerUnit(unit_->currentIndex() + 1),
                                                 std::numeric_limits<LONG>::max()));
        if (const MapTopic* t = topic(); !t || t->task.durationHours == hours) return;
        apply([hours](MapTopic& t) {
            t.task.durationHours = hours;
            return S_OK;
        });
    });
    priority_ = makeSpin(QStringLiteral("Priority"), 0, 9, tr("None"), &MapTask::priority);
    // The lowest value of each spin box shows its special text, so a completion of -1 shows "None"
    // while 0 shows "0 %".
    complete_ = makeSpin(QStringLiteral("Complete"), -1, 100, tr("None"), &MapTask::complete);
    complete_->setSuffix(QStringLiteral(" %"));
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("DurationUnit"));
    unit_->addItems({tr("Hours"), tr("Days"), tr("Weeks")});
    // A unit chosen is the unit of the number shown: "12" with Days chosen is 12 days, not 12 hours
    // (which make no whole day and would show as hours again, undoing the choice).
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        // activated fires only on a user's choice, not when refresh sets the index, so this
        // handler needs no filling_ test of its own; for example, 5 with Weeks stores 200 hours
        // and unit 3.
        const LONG hours = LONG(std::min<qint64>(qint64(duration_->value()) * hoursPerUnit(index + 1),
                                                 std::numeric_limits<LONG>::max()));
        apply([index, hours](MapTopic& t) {
            t.task.durationUnit = index + 1;
            t.task.durationHours = hours;
            return S_OK;
        });
    });
    auto* duration = new QHBoxLayout;
    duration->addWidget(duration_, 1);
    duration->addWidget(unit_);
    // Categories and resources share this maker, and both are written only when the trimmed-free
    // text differs from the topic's.
    auto makeText = [this](const QString& name, std::u16string MapTask::*field) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            const std::u16string value = utext(edit->text());
            if (const MapTopic* t = topic(); !t || t->task.*field == value) return;
            apply([field, value](MapTopic& t) {
                t.task.*field = value;
                return S_OK;
            });
        });
        return edit;
    };
    categories_ = makeText(QStringLiteral("Categories"), &MapTask::categories);
    resources_ = makeText(QStringLiteral("Resources"), &MapTask::resources);
    form->addRow(tr("Start date:"), start_);
    form->addRow(tr("Due date:"), due_);
    form->addRow(tr("Duration:"), duration);
    form->addRow(tr("Priority:"), priority_);
    form->addRow(tr("Complete:"), complete_);
    form->addRow(tr("Categories:"), categories_);
    form->addRow(tr("Resources:"), resources_);
    return group(tr("Task"), form);
}

QWidget* TopicPropertiesPanel::buildFont()
{
    auto* form = new QFormLayout;
    fontName_ = new QFontComboBox;
    // currentFontChanged also fires when refresh sets the font, and apply drops those calls while
    // filling_ is set.
    connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        const std::u16string name = utext(font.family());
        apply([name](MapTopic& t) {
            t.font.name = name;
            return S_OK;
        });
    });
    fontSize_ = new QDoubleSpinBox;
    fontSize_->setRange(1, 400);
    fontSize_->setDecimals(1);
    connect(fontSize_, &QDoubleSpinBox::editingFinished, this, [this] {
        const double size = fontSize_->value();
        // The size is compared exactly, so a value that the box rounds to one decimal and that
        // differs from the stored size is written when focus leaves.
        if (const MapTopic* t = topic(); !t || t->font.size == size) return;
        apply([size](MapTopic& t) {
            t.font.size = size;
            return S_OK;
        });
    });
    auto* styles = new QHBoxLayout;
    // The maker captures the local layout by reference, which holds only because every call comes
    // before buildFont returns.
    auto makeStyle = [&](const QString& text, bool MapFont::*field) {
        auto* box = new QCheckBox(text);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            apply([field, on](MapTopic& t) {
                t.font.*field = on;
                return S_OK;
            });
        });
        styles->addWidget(box);
        return box;
    };
    bold_ = makeStyle(tr("Bold"), &MapFont::bold);
    italic_ = makeStyle(tr("Italic"), &MapFont::italic);
    underline_ = makeStyle(tr("Underline"), &MapFont::underline);
    strikeOut_ = makeStyle(tr("Strike-out"), &MapFont::strikeOut);
    styles->addStretch(1);
    form->addRow(tr("Name:"), fontName_);
    form->addRow(tr("Size:"), fontSize_);
    form->addRow(styles);
    return group(tr("Font"), form);
}

QWidget* TopicPropertiesPanel::buildLink()
{
    auto* form = new QFormLayout;
    address_ = new QLineEdit;
    address_->setObjectName(QStringLiteral("LinkAddress"));
    address_->setPlaceholderText(tr("No hyperlink"));
    arguments_ = new QLineEdit;
    absolute_ = new QCheckBox(tr("Absolute path"));
    auto applyLink = [this] {
        // Surrounding spaces are trimmed from the address, so an address of only spaces counts as
        // empty.
        const std::u16string address = utext(address_->text().trimmed());
        const std::u16string arguments = utext(arguments_->text());
        const bool absolute = absolute_->isChecked();
        MapHyperlink link{!address.empty(), address, address.empty() ? std::u16string() : arguments, absolute};
        // An empty address resets the whole link to its default, dropping the arguments and the
        // absolute flag along with it.
        if (!link.present) link = MapHyperlink{};
        // All three fields share this handler, so only a link that differs from the topic's is
        // written, once per edit.
        if (const MapTopic* t = topic(); !t || t->hyperlink == link) return;
        apply([&link](MapTopic& t) {
            t.hyperlink = link;
            return S_OK;
        });
    };
    connect(address_, &QLineEdit::editingFinished, this, applyLink);
    connect(arguments_, &QLineEdit::editingFinished, this, applyLink);
    connect(absolute_, &QCheckBox::toggled, this, applyLink);
    auto* remove = new QPushButton(tr("Remove Hyperlink"));
    connect(remove, &QPushButton::clicked, this, [this] {
        apply([](MapTopic& t) {
            t.hyperlink = MapHyperlink{};
            return S_OK;
        });
    });
    form->addRow(tr("Address:"), address_);
    form->addRow(tr("Arguments:"), arguments_);
    auto* row = new QHBoxLayout;
    row->addWidget(absolute_);
    row->addStretch(1);
    row->addWidget(remove);
    form->addRow(row);
    return group(tr("Hyperlink"), form);
}

QWidget* TopicPropertiesPanel::buildNotes()
{
    auto* layout = new QVBoxLayout;
    // The numbers of an RTF note's lists are drawn by the editor, not by Qt's layout.
    notes_ = new richtext::MarkedTextEdit;
    notes_->setObjectName(QStringLiteral("Notes"));
    notes_->setAcceptRichText(true);
    notes_->setMinimumHeight(90);
    // Loading notes under filling_ fires textChanged too, and those calls neither mark the notes
    // dirty nor start the timer.
    connect(notes_, &QTextEdit::textChanged, this, [this] {
        if (filling_) return;
        notesDirty_ = true;
        notesTimer_.start();
    });
    layout->addWidget(notes_);
    return group(tr("Notes"), layout);
}

void TopicPropertiesPanel::commitNotes()
{
    // The timer is stopped first because commitNotes is also called directly by showTopic, and a
    // later timeout would then commit again.
    notesTimer_.stop();
    if (filling_ || !topic() || !notesDirty_) return;
    notesDirty_ = false;
    // An empty document stores empty notes instead of an RTF of an empty paragraph.
    const QByteArray rtf = notes_->document()->isEmpty() ? QByteArray() : richtext::writeRtf(*notes_->document());
    // RTF is written as bytes; Latin-1 makes each byte one UTF-16 unit, so setNotesRtf gets
    // exactly those bytes widened.
    const std::u16string text = utext(QString::fromLatin1(rtf));
    apply([text](MapTopic& t) {
        setNotesRtf(t, text);
        return S_OK;
    });
}

QWidget* TopicPropertiesPanel::buildAttachments()
{
    auto* layout = new QVBoxLayout;
    attachments_ = new QListWidget;
    attachments_->setObjectName(QStringLiteral("Attachments"));
    attachments_->setMaximumHeight(90);
    layout->addWidget(attachments_);
    auto* buttons = new QHBoxLayout;
    const QString labels[] = {tr("Add..."), tr("Remove"), tr("Open"), tr("Save As...")};
    const char* names[] = {"AttachmentAdd", "AttachmentRemove", "AttachmentOpen", "AttachmentSaveAs"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(labels[i]);
        button->setObjectName(QString::fromLatin1(names[i]));
        // Button 0 adds a file; buttons 1 to 3 run attachmentCommand with their index, which is 1
        // to remove, 2 to open and 3 to save as.
        connect(button, &QPushButton::clicked, this, [this, i] { i == 0 ? addAttachment() : attachmentCommand(i); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return group(tr("Attachments"), layout);
}

void TopicPropertiesPanel::addAttachment()
{
    if (!topic()) return;
    ui::FileDialogRequest request{tr("Attach File"), QString(), QString(), {tr("All files (*)")}, 0};
    if (!ui::fileDialogs().getOpenFileName(this, request)) return;
    com::CComPtr<IDispatch> object;
    // The change goes through the topic's COM object, not through apply, so a file is attached
    // under the same rules a client's Add meets.
    if (FAILED(model_.topicObject(*map_, guid_, &object.p)) || !object) return;
    com::CComPtr<IMmAttachments> list = attachmentsOf(object);
    com::CComPtr<IMmAttachment> added;
    com::CComBSTR path(utext(request.fileName));
    // A topic without an attachments list fails with E_UNEXPECTED, so the user is still told why
    // nothing was attached.
    const HRESULT hr = list ? list->Add(path, &added.p) : E_UNEXPECTED;
    if (FAILED(hr)) emit editFailed(tr("The file cannot be attached: %1").arg(lastError(hr)));
    // The list is read back after the call, whether it failed or not, so it shows what the topic
    // now holds.
    refresh();
}

void TopicPropertiesPanel::attachmentCommand(int which)
{
    // With no row selected, every command does nothing.
    const int row = attachments_->currentRow();
    if (!topic() || row < 0) return;
    com::CComPtr<IDispatch> object;
    if (FAILED(model_.topicObject(*map_, guid_, &object.p)) || !object) return;
    com::CComPtr<IMmAttachments> list = attachmentsOf(object);
    if (!list) return;
    HRESULT hr = S_OK;
    if (which == 1) {
        // The list widget counts rows from 0 and the attachments collection counts items from 1,
        // so row 0 is item 1.
        hr = list->Remove(row + 1);
    } else {
        com::CComPtr<IMmAttachment> attachment;
        hr = list->get_Item(row + 1, &attachment.p);
        if (SUCCEEDED(hr) && which == 2) hr = attachment->Open();
        if (SUCCEEDED(hr) && which == 3) {
            // The save dialog offers the attachment's name, which refresh keeps in the item's
            // UserRole data.
            ui::FileDialogRequest request{tr("Save Attachment As"), QString(), attachments_->item(row)->data(Qt::UserRole).toString(),
                                          {tr("All files (*)")}, 0};
            // Cancelling the save dialog returns at once, without an error and without a refresh.
            if (!ui::fileDialogs().getSaveFileName(this, request)) return;
            com::CComBSTR path(utext(request.fileName));
            hr = attachment->SaveAs(path);
        }
    }
    if (FAILED(hr)) emit editFailed(lastError(hr));
    refresh();
}

QWidget* TopicPropertiesPanel::buildAttributes()
{
    auto* layout = new QVBoxLayout;
    // Each row is one value: its group, its name and its text, flattened from the topic's groups
    // by refresh.
    attributes_ = new QTableWidget(0, 3);
    attributes_->setObjectName(QStringLiteral("CustomAttributes"));
    attributes_->setHorizontalHeaderLabels({tr("Group"), tr("Name"), tr("Value")});
    attributes_->horizontalHeader()->setStretchLastSection(true);
    attributes_->verticalHeader()->hide();
    attributes_->setMaximumHeight(120);
    // Each edited cell writes the whole table back through applyAttributes, which skips a table
    // equal to the topic's attributes.
    connect(attributes_, &QTableWidget::cellChanged, this, [this] { applyAttributes(); });
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tr("Add"));
    connect(add, &QPushButton::clicked, this, [this] {
        if (!topic()) return;
        // The three new cells each fire cellChanged; filling_ turns those calls into no-ops so the
        // row is written back only once, by the call after them.
        filling_ = true;
        const int row = attributes_->rowCount();
        attributes_->insertRow(row);
        attributes_->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Custom")));
        // A new attribute is named by its row number, so a table of two rows adds "Attribute3".
        attributes_->setItem(row, 1, new QTableWidgetItem(tr("Attribute%1").arg(row + 1)));
        attributes_->setItem(row, 2, new QTableWidgetItem(QString()));
        filling_ = false;
        applyAttributes();
        // The value cell is opened for typing once the row already exists in the topic.
        attributes_->editItem(attributes_->item(row, 2));
    });
    auto* remove = new QPushButton(tr("Remove"));
    connect(remove, &QPushButton::clicked, this, [this] {
        if (attributes_->currentRow() < 0) return;
        // removeRow does not fire cellChanged, so the removal is written back by the explicit call
        // below.
        attributes_->removeRow(attributes_->currentRow());
        applyAttributes();
    });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addWidget(attributes_);
    layout->addLayout(buttons);
    return group(tr("Custom Attributes"), layout);
}

void TopicPropertiesPanel::applyAttributes()
{
    if (filling_) return;
    // The table is the whole of the topic's attributes, groups in the order they first appear.
    std::vector<MapAttributeGroup> groups;
    // For example, rows (A, x, 1), (B, y, 2) and (A, z, 3) make group A with x and z followed by
    // group B with y.
    for (int row = 0; row < attributes_->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = attributes_->item(row, column);
            return item ? utext(item->text().trimmed()) : std::u16string();
        };
        const std::u16string groupName = cell(0), name = cell(1);
        // A row whose group or name is empty after trimming is left out of the topic but stays in
        // the table until the next refresh.
        if (groupName.empty() || name.empty()) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const MapAttributeGroup& g) { return g.name == groupName; });
        if (it == groups.end()) it = groups.insert(groups.end(), MapAttributeGroup{groupName, {}});
        const QTableWidgetItem* value = attributes_->item(row, 2);
        // Values are kept as typed, not trimmed, unlike the group and name.
        it->values.emplace_back(name, value ? utext(value->text()) : std::u16string());
    }
    if (const MapTopic* t = topic(); !t || t->attributes == groups) return;
    apply([&groups](MapTopic& t) {
        t.attributes = groups;
        return S_OK;
    });
}

QWidget* TopicPropertiesPanel::buildRelationships()
{
    auto* layout = new QVBoxLayout;
    relationships_ = new QListWidget;
    relationships_->setObjectName(QStringLiteral("Relationships"));
    relationships_->setMaximumHeight(70);
    layout->addWidget(relationships_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tr("Add..."));
    connect(add, &QPushButton::clicked, this, &TopicPropertiesPanel::addRelationship);
    auto* remove = new QPushButton(tr("Remove"));
    connect(remove, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = relationships_->currentItem();
        if (!topic() || !item) return;
        // The relationship is found by the id that refresh stored in the row's UserRole data.
        if (FAILED(model_.deleteRelationship(*map_, item->data(Qt::UserRole).toULongLong())))
            emit editFailed(tr("The relationship cannot be removed."));
        refresh();
    });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return group(tr("Relationships"), layout);
}

void TopicPropertiesPanel::addRelationship()
{
    const MapTopic* from = topic();
    if (!from) return;
    // Every other topic of the tree, by its caption, in tree order.
    QStringList names;
    // guids runs parallel to names: entry i of one belongs to entry i of the other.
    std::vector<std::u16string> guids;
    // An explicit stack walks the tree; children are pushed last to first, so they are popped
    // first to last, giving each parent before its subtree.
    std::vector<const MapTopic*> pending{&map_->doc.central()};
    while (!pending.empty()) {
        const MapTopic* t = pending.back();
        pending.pop_back();
        if (t != from) {
            // Captions may repeat: each entry must name one topic.
            const QString shown = shownText(t->text);
            // A caption already listed gets the first free number, so two topics named "Idea"
            // appear as "Idea" and "Idea (2)".
            QString name = shown;
            for (int n = 2; names.contains(name); ++n) name = shown + QStringLiteral(" (%1)").arg(n);
            names << name;
            guids.push_back(t->guid);
        }
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) pending.push_back(it->get());
    }
    // A map whose only topic is this one offers no target, so no dialog opens.
    if (names.isEmpty()) return;
    bool ok = false;
    const QString picked = QInputDialog::getItem(this, tr("Add Relationship"), tr("Relationship to:"), names, 0, false, &ok);
    if (!ok) return;
    const QString label = QInputDialog::getText(this, tr("Add Relationship"), tr("Label (may stay empty):"),
                                                QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    // picked is one of the offered names, and each name is unique, so indexOf finds its topic's
    // guid.
    const std::u16string to = guids[size_t(names.indexOf(picked))];
    // Cancelling either dialog added nothing; an empty label adds a relationship without one.
    if (FAILED(model_.addRelationship(*map_, guid_, to, utext(label))))
        emit editFailed(tr("The relationship cannot be added."));
    refresh();
}

void TopicPropertiesPanel::showNotesRtf(const QByteArray& rtf)
{
    // The editor lays its notes out as they are read, and a paragraph of megabytes takes gigabytes:
    // of longer notes it shows the first part and cannot edit them (the topic keeps them whole).
    bool cut = false;
    // At most MaxShownCharacters characters are read into the editor's document, and cut tells
    // whether the RTF held more.
    richtext::readRtfStart(rtf, *notes_->document(), richtext::MaxShownCharacters, cut);
    if (!cut) return;
    // The caller makes the editor writable before each load, so only a cut note leaves it
    // read-only.
    notes_->setReadOnly(true);
    notes_->setToolTip(tr("The notes are too long to edit here: their first %n characters are shown.", "",
                          int(richtext::MaxShownCharacters)));
}

void TopicPropertiesPanel::showTopic(std::shared_ptr<MapState> map, const std::u16string& guid)
{
    // Typed notes not yet committed belong to the old topic, so they are written before map_ and
    // guid_ change, because commitNotes writes to the topic they name.
    if (map_ && (map_ != map || guid_ != guid)) commitNotes();
    map_ = std::move(map);
    guid_ = guid;
    refresh();
}

void TopicPropertiesPanel::refresh()
{
    // A hidden panel (that of a program serving a client without its window) reads nothing: a
    // topic's long notes or values would be held once more for nobody to see.
    stale_ = !isVisible();
    // A hidden panel leaves stale_ set, and showEvent refreshes it later.
    if (stale_) return;
    const MapTopic* t = topic();
    // With no topic the whole body is disabled and filled from a default MapTopic, so every field
    // shows empty values.
    body_->setEnabled(t != nullptr);
    // While the notes timer runs, the whole refresh waits, not just the notes; the commit that
    // follows goes through apply, and the fields are read again on the next refresh.
    if (notesTimer_.isActive() && t) return; // the user is typing notes: their text stays
    // Every setter below fires its change signal; with filling_ set those handlers write nothing
    // back.
    filling_ = true;
    const MapTopic empty;
    const MapTopic& s = t ? *t : empty;
    // A text field being edited keeps what the user typed, so a refresh caused by another change
    // does not overwrite it.
    if (!text_->hasFocus()) {
        // A text longer than the field shows is kept whole: the field does not edit it.
        const bool cut = cutWhenShown(s.text);
        text_->setText(shownText(s.text));
        text_->setReadOnly(cut);
        text_->setToolTip(cut ? tr("The text is too long to edit here: %n characters.", "", int(s.text.size()))
                              : QString());
    }
    collapsed_->setChecked(s.collapsed);
    guidLabel_->setText(qtext(s.guid));
    // Parts of the topic that the model does not read are counted here, so the user sees that they
    // exist and are kept.
    const size_t kept = unmodelledCount(s);
    extras_->setText(kept == 0 ? tr("None") : tr("%n element(s), kept as they are", "", int(kept)));
    fill_->setColor(toColorref(s.fill));
    textColor_->setColor(toColorref(s.textColor));

    start_->setDate(toDate(s.task.start));
    due_->setDate(toDate(s.task.due));
    // An out-of-range unit is treated as the nearest valid one; 24 hours in Days shows 3 Days,
    // while 20 hours in Days is no whole day and shows as 20 Hours.
    const int unit = std::clamp(int(s.task.durationUnit), 1, 3);
    const bool whole = s.task.durationHours % hoursPerUnit(unit) == 0;
    duration_->setValue(int(whole ? s.task.durationHours / hoursPerUnit(unit) : s.task.durationHours));
    unit_->setCurrentIndex(whole ? unit - 1 : 0);
    priority_->setValue(int(s.task.priority));
    complete_->setValue(int(s.task.complete));
    categories_->setText(qtext(s.task.categories));
    resources_->setText(qtext(s.task.resources));

    fontName_->setCurrentFont(QFont(qtext(s.font.name)));
    fontSize_->setValue(s.font.size);
    bold_->setChecked(s.font.bold);
    italic_->setChecked(s.font.italic);
    underline_->setChecked(s.font.underline);
    strikeOut_->setChecked(s.font.strikeOut);

    address_->setText(qtext(s.hyperlink.address));
    arguments_->setText(qtext(s.hyperlink.arguments));
    absolute_->setChecked(s.hyperlink.absolute);

    // Notes being typed stay as they are: reading them back would move the cursor under the user.
    if (!(notes_->hasFocus() && notesShownFor_ == s.guid)) {
        // Notes still as the file's XHTML come as RTF's bytes, never widened to UTF-16 on the way.
        // Notes held a byte a character are those bytes already.
        const bool narrow = !s.notesAsRead && s.notesRtf.narrow();
        // Notes come in three forms: as read from the file (turned to RTF bytes), stored a byte a
        // character, or stored wide as UTF-16 text.
        QString notes = s.notesAsRead || narrow ? QString() : qtext(s.notesRtf.wide());
        QByteArray rtf = s.notesAsRead ? notesRtfBytesOf(s)
                         : narrow      ? QByteArray(s.notesRtf.bytes().data(), qsizetype(s.notesRtf.bytes().size()))
                                       : QByteArray();
        // Narrow notes that are not RTF are shown as plain text, each byte read as its Latin-1
        // character.
        if (narrow && !richtext::isRtf(QByteArrayView(rtf))) notes = QString::fromLatin1(std::exchange(rtf, QByteArray()));
        // The editor is made writable and its tooltip cleared for each topic; showNotesRtf sets
        // both again when a note is cut.
        notes_->setReadOnly(false);
        notes_->setToolTip(QString());
        if (!rtf.isEmpty() || richtext::isRtf(notes)) {
            // Straight into the editor's document, which then holds the pictures too; the text goes
            // before it is read, so that long notes are not held once more while they are.
            if (rtf.isEmpty()) rtf = richtext::rtfBytes(std::exchange(notes, QString()));
            showNotesRtf(rtf);
        } else {
            // Plain notes are set as plain text, so markup characters in them show as they are.
            notes_->setPlainText(notes);
        }
        // Undo must not bring back the previous topic's notes, so the history starts again with
        // each load.
        notes_->document()->clearUndoRedoStacks();
        // The guid tells the next refresh whether the focused notes are this topic's, whose typing
        // must be kept.
        notesShownFor_ = s.guid;
    }
    // Notes loaded here, and those left alone while focused, are not counted as the user's change.
    notesDirty_ = false;

    attachments_->clear();
    for (const MapAttachment& a : s.attachments) {
        // Each attachment shows its name with its size in bytes, for example "plan.pdf (2048
        // bytes)".
        auto* item = new QListWidgetItem(tr("%1 (%2 bytes)").arg(qtext(a.name)).arg(a.bytes.size()));
        // The bare name is kept apart from the shown text, for the Save As dialog.
        item->setData(Qt::UserRole, qtext(a.name));
        attachments_->addItem(item);
    }

    attributes_->setRowCount(0);
    // Rows follow the groups' order and, within a group, the values' order, which is the order
    // applyAttributes writes back.
    for (const MapAttributeGroup& g : s.attributes)
        for (const auto& [name, value] : g.values) {
            const int row = attributes_->rowCount();
            attributes_->insertRow(row);
            attributes_->setItem(row, 0, new QTableWidgetItem(qtext(g.name)));
            attributes_->setItem(row, 1, new QTableWidgetItem(qtext(name)));
            attributes_->setItem(row, 2, new QTableWidgetItem(qtext(value)));
        }

    relationships_->clear();
    if (t)
        for (const MapRelationship& r : map_->doc.relationships) {
            // Only relationships that start or end at this topic are listed, and they appear only
            // when a topic is shown.
            if (r.topic1 != s.guid && r.topic2 != s.guid) continue;
            const bool from = r.topic1 == s.guid;
            const MapTopic* other = map_->topic(from ? r.topic2 : r.topic1);
            // An end that is not a topic of the tree shows "(gone)" when the relationship has no
            // raw data, otherwise "(a floating topic)".
            const QString end = other ? shownText(other->text) : r.raw.empty() ? tr("(gone)") : tr("(a floating topic)");
            QString line = (from ? tr("To: %1") : tr("From: %1")).arg(end);
            // Only the first label is shown, after a dash.
            if (!r.labels.empty()) line += QStringLiteral(" \u2014 ") + shownText(r.labels.front()->text);
            auto* item = new QListWidgetItem(line, relationships_);
            // The relationship's id is stored with the row, so Remove finds it even when two rows
            // read alike.
            item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(r.id));
        }
    // Setters later than this point would be written back to the topic as the user's edits.
    filling_ = false;
}

} // namespace bn::standins::mm
