// The topic fonts page of the options: the five font levels of the settings (topics of the first,
// second and third level, all deeper topics, and notes) with face, size, bold, italic, colours,
// transparency and, for topics, the name a new topic gets. A sample shows the level. OK writes the
// levels into the settings and the settings file at once.
#pragma once
#include "Brennic/core/FontLevel.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
namespace bn::ui
{
class ColorButton;
}

class CFontPage : public QWidget
{
  public:
    static constexpr int kLevelCount = 5;
    static constexpr int kNotesLevel = 4;

    explicit CFontPage(QWidget* parent = nullptr);

    // The levels copied from the settings, the lists filled, level 0 shown.
    void OnInitDialog();
    // The levels into the settings, and the settings file written.
    void OnOK();

    const FontLevel& Level(int index) const { return m_levels[static_cast<size_t>(index)]; }
    int SelectedLevel() const { return m_nSelected; }
    // The sizes offered, in their order.
    static QStringList SizeList();

    QListWidget* LevelList() const { return m_levelList; }
    QComboBox* FaceCombo() const { return m_faces; }
    QComboBox* SizeCombo() const { return m_sizes; }
    QCheckBox* BoldCheck() const { return m_bold; }
    QCheckBox* ItalicCheck() const { return m_italic; }
    QLineEdit* NameEdit() const { return m_name; }
    QSlider* TransparencySlider() const { return m_slider; }
    QLabel* PercentLabel() const { return m_percent; }
    QLabel* Sample() const { return m_sample; }
    bn::ui::ColorButton* BackgroundButton() const { return m_background; }
    bn::ui::ColorButton* ForegroundButton() const { return m_foreground; }

  private:
    FontLevel* Selected();
    void ShowLevel(int index);
    void OnFaceChosen();
    void OnSizeChosen();
    void OnStyleClicked();
    void OnColorChosen();
    void OnNameChanged();
    void OnSliderMoved(int position);
    void UpdateSample();

    QListWidget* m_levelList;
    QComboBox* m_faces;
    QComboBox* m_sizes;
    bn::ui::ColorButton* m_background;
    bn::ui::ColorButton* m_foreground;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QLineEdit* m_name;
    QSlider* m_slider;
    QLabel* m_percent;
    QLabel* m_sample;
    std::array<FontLevel, kLevelCount> m_levels;
    int m_nSelected = -1;
    // Set while the page itself moves the slider: only the user's moves change a level's alpha.
    bool m_placingSlider = false;
};

// The transparency slider's position for an alpha (0 transparent .. 255 opaque), and the percent
// the page shows for a position.
int SliderPositionForAlpha(int alpha);
int TransparencyPercent(int position);

// The topic fonts command (32893): the page alone in a modal dialog; OK keeps the levels and writes
// the settings file, Cancel changes nothing. True after OK.
bool RunFontPageDialog(QWidget* parent);
