#include "settings/preferences_dialog.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/twips.h"
#include "settings/settings_variables.h"

namespace wendrel {

namespace {

struct Place {
    float left;
    float top;
    float width;
    float height;
};

// The design's sizes were drawn for a smaller system font than a desktop's usual one: the
// dialog's font is made smaller, down to a floor, until every caption fits its control.
constexpr qreal kSmallestPointSize = 6.0;

bool captionsFit(const QWidget& dialog) {
    const auto fits = [](const QWidget* control) {
        return control->sizeHint().width() <= control->width();
    };
    const QList<QCheckBox*> checkBoxes = dialog.findChildren<QCheckBox*>();
    const QList<QRadioButton*> optionButtons = dialog.findChildren<QRadioButton*>();
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    return std::all_of(checkBoxes.begin(), checkBoxes.end(), fits) &&
           std::all_of(optionButtons.begin(), optionButtons.end(), fits) &&
           std::all_of(labels.begin(), labels.end(), fits);
}

void fitCaptions(QWidget& dialog) {
    QFont font = dialog.font();
    while (!captionsFit(dialog) && font.pointSizeF() - 0.5 >= kSmallestPointSize) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        dialog.setFont(font);
    }
}

void place(QWidget& control, const Place& at) {
    platform::placeInTwips(control, at.left, at.top, at.width, at.height);
}

QString indexedName(const char* name, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// One source row of the dialog and the settings it stands for.
struct SourceRow {
    const char* caption;
    Place label;
    Place text;
    Place check;
    bool checkOnDialog;  // the Opera rows' boxes lie over the frame, on the dialog itself
    std::u16string SettingsVariables::*location;
    int16_t SettingsVariables::*flag;
};

const SourceRow kSourceRows[] = {
    {"MSIE Main",
     {90, 270, 960, 240},
     {1260, 225, 4290, 285},
     {5715, 270, 600, 195},
     false,
     &SettingsVariables::MSIEMain,
     &SettingsVariables::DoMSIE},
    {"MSIE Alt",
     {90, 585, 960, 240},
     {1260, 540, 4290, 285},
     {5715, 585, 600, 195},
     false,
     &SettingsVariables::MSIEAlt,
     &SettingsVariables::DoMSIEEx},
    {"Netscape Main",
     {90, 990, 1095, 240},
     {1260, 945, 4290, 285},
     {5715, 990, 600, 195},
     false,
     &SettingsVariables::NetscapeMain,
     &SettingsVariables::DoNetscape},
    {"Netscape Alt",
     {90, 1305, 1095, 240},
     {1260, 1260, 4290, 285},
     {5715, 1305, 600, 195},
     false,
     &SettingsVariables::NetscapeAlt,
     &SettingsVariables::DoNetscapeEx},
    {"Opera Main",
     {90, 1755, 1095, 240},
     {1260, 1710, 4290, 285},
     {5715, 1755, 600, 195},
     true,
     &SettingsVariables::OperaMain,
     &SettingsVariables::DoOpera},
    {"Opera Alt",
     {90, 2025, 1095, 240},
     {1260, 2025, 4290, 285},
     {5715, 2070, 600, 195},
     true,
     &SettingsVariables::OperaAlt,
     &SettingsVariables::DoOperaEx},
};

// One option frame: its buttons stand for these codes of one setting, in order.
struct OptionFrame {
    const char* frameName;
    const char* frameCaption;
    Place frame;
    const char* buttonName;
    const char* captions[3];
    Place buttons[3];
    int16_t codes[3];
    int16_t SettingsVariables::*setting;
};

const OptionFrame kSearchFrame{"frmSearch",
                               "Search...",
                               {45, 2520, 1500, 915},
                               "optSearch",
                               {"...by Name", "...by URL", "...both"},
                               {{90, 225, 1275, 195}, {90, 450, 1095, 195}, {90, 675, 1050, 195}},
                               {OPT_BY_NAME, OPT_BY_URL, OPT_BY_BOTH},
                               &SettingsVariables::SearchMode};

const OptionFrame kSortFrame{"frmSort",
                             "Sort...",
                             {1620, 2520, 1545, 915},
                             "optSort",
                             {"...by Name", "...by URL", "...as Search"},
                             {{135, 225, 1320, 195}, {135, 450, 1320, 195}, {135, 675, 1320, 195}},
                             {OPT_BY_NAME, OPT_BY_URL, OPT_AS_SEARCHED},
                             &SettingsVariables::SortMode};

const OptionFrame kLaunchFrame{"frmLaunch",
                               "When launched...",
                               {3240, 2520, 1545, 915},
                               "optLaunch",
                               {"...do nothing", "...minimize", "...quit WDL"},
                               {{90, 225, 1320, 195}, {90, 450, 1320, 195}, {90, 675, 1320, 195}},
                               {OPT_NOTHING, OPT_MINIMIZE, OPT_QUIT},
                               &SettingsVariables::LaunchMode};

constexpr Place kInnerSize{0, 0, 6450, 3450};
constexpr Place kAlternatesFrame{45, 0, 6405, 2445};
constexpr Place kMinimizeBox{4950, 2610, 1455, 240};
constexpr Place kOkButton{4860, 2925, 735, 465};
constexpr Place kCancelButton{5715, 2925, 690, 465};

// Buttons of one frame exclude each other, and an exclusive button cannot be cleared while it
// is the checked one; clearing it therefore lifts the exclusion for a moment.
void setOption(QRadioButton& button, bool selected) {
    button.setAutoExclusive(false);
    button.setChecked(selected);
    button.setAutoExclusive(true);
}

QString toQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

template <typename Buttons>
void fillOptions(const Buttons& buttons, const OptionFrame& frame) {
    for (int i = 0; i < 3; ++i) {
        setOption(*buttons[i], modMain.*frame.setting == frame.codes[i]);
    }
}

template <typename Buttons>
void writeOptions(const Buttons& buttons, const OptionFrame& frame) {
    for (int i = 0; i < 3; ++i) {
        if (buttons[i]->isChecked()) {
            modMain.*frame.setting = frame.codes[i];
        }
    }
}

template <typename Buttons>
void buildOptionFrame(QWidget& dialog, const OptionFrame& design, Buttons& buttons) {
    auto* frame = new QGroupBox(QString::fromLatin1(design.frameCaption), &dialog);
    frame->setObjectName(QString::fromLatin1(design.frameName));
    place(*frame, design.frame);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(design.captions[i]), frame);
        buttons[i]->setObjectName(indexedName(design.buttonName, i));
        place(*buttons[i], design.buttons[i]);
    }
}

}  // namespace

frmPreferences::frmPreferences(QIcon mainIcon)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_mainIcon(std::move(mainIcon)) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);
    setFixedSize(platform::twipsToPixels(kInnerSize.width),
                 platform::twipsToPixels(kInnerSize.height));
    buildSourceRows();
    buildOptionFrames();
    buildButtons();
    fitCaptions(*this);
    // Escape and the close box end in reject(), which, like Cancel, changes nothing.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPreferences::showModal(const QIcon& mainIcon) {
    frmPreferences dialog(mainIcon);
    dialog.exec();
}

void frmPreferences::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Filled once per opening: a later activation, after the user visited another program,
    // must not throw away what has been typed in the meantime.
    if (!m_activated) {
        m_activated = true;
        formActivate();
    }
}

void frmPreferences::buildSourceRows() {
    m_fraAlternates = new QGroupBox(QStringLiteral("Alternates"), this);
    m_fraAlternates->setObjectName(QStringLiteral("fraAlternates"));
    place(*m_fraAlternates, kAlternatesFrame);
    for (int i = 0; i < kRowCount; ++i) {
        const SourceRow& row = kSourceRows[i];
        m_lblAlternate[i] = new QLabel(QString::fromLatin1(row.caption), m_fraAlternates);
        m_lblAlternate[i]->setObjectName(indexedName("lblAlternate", i));
        place(*m_lblAlternate[i], row.label);
        m_txtAlternate[i] = new QLineEdit(m_fraAlternates);
        m_txtAlternate[i]->setObjectName(indexedName("txtAlternate", i));
        // A location comes back from OK exactly as it was shown, whatever its length.
        m_txtAlternate[i]->setMaxLength(std::numeric_limits<int>::max());
        place(*m_txtAlternate[i], row.text);
        QWidget* checkParent = row.checkOnDialog ? static_cast<QWidget*>(this) : m_fraAlternates;
        m_chkAlternate[i] = new QCheckBox(QStringLiteral("Use"), checkParent);
        m_chkAlternate[i]->setObjectName(indexedName("chkAlternate", i));
        place(*m_chkAlternate[i], row.check);
        m_chkAlternate[i]->raise();
    }
    // The main Favorites folder is found at every start and cannot be typed in.
    m_txtAlternate[0]->setEnabled(false);
}

void frmPreferences::buildOptionFrames() {
    buildOptionFrame(*this, kSearchFrame, m_optSearch);
    buildOptionFrame(*this, kSortFrame, m_optSort);
    buildOptionFrame(*this, kLaunchFrame, m_optLaunch);
    m_chkMinimize = new QCheckBox(QStringLiteral("Minimize to tray"), this);
    m_chkMinimize->setObjectName(QStringLiteral("chkMinimize"));
    place(*m_chkMinimize, kMinimizeBox);
}

void frmPreferences::buildButtons() {
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(*m_cmdOK, kOkButton);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(*m_cmdCancel, kCancelButton);
    // Enter on a text box, option button or check box presses OK, as it does with the focus on
    // OK; a button that has the focus still takes Enter itself. Without a named default the
    // dialog would pick the button after the focused OK, Cancel, and Enter would drop the edits.
    m_cmdOK->setDefault(true);
}

void frmPreferences::formActivate() {
    setWindowIcon(m_mainIcon);
    m_cmdOK->setFocus();
    fillOptions(m_optSearch, kSearchFrame);
    fillOptions(m_optSort, kSortFrame);
    fillOptions(m_optLaunch, kLaunchFrame);
    m_chkMinimize->setChecked(modMain.TrayMode != OPT_NOTHING);
    for (int i = 0; i < kRowCount; ++i) {
        m_txtAlternate[i]->setText(toQString(modMain.*kSourceRows[i].location));
    }
    for (int i = 0; i < kRowCount; ++i) {
        m_chkAlternate[i]->setChecked(modMain.*kSourceRows[i].flag == OPT_YES);
    }
}

void frmPreferences::cmdOKClick() {
    writeOptions(m_optSearch, kSearchFrame);
    writeOptions(m_optSort, kSortFrame);
    writeOptions(m_optLaunch, kLaunchFrame);
    modMain.TrayMode = m_chkMinimize->isChecked() ? OPT_TRAY : OPT_NOTHING;
    std::u16string alternateFolder = m_txtAlternate[1]->text().toStdU16String();
    if (alternateFolder.empty() || alternateFolder.back() != u'\\') {
        alternateFolder.push_back(u'\\');
    }
    modMain.MSIEAlt = std::move(alternateFolder);
    // The main Favorites folder (row 0) is never read back: discovery alone sets it.
    for (int i = 2; i < kRowCount; ++i) {
        modMain.*kSourceRows[i].location = m_txtAlternate[i]->text().toStdU16String();
    }
    for (int i = 0; i < kRowCount; ++i) {
        modMain.*kSourceRows[i].flag = m_chkAlternate[i]->isChecked() ? OPT_YES : OPT_NO;
    }
    accept();
}

}  // namespace wendrel
