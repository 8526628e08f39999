#include "ui/preferences_dialog.h"

#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/twips.h"
#include "window/preferences_design.h"
#include "window/preferences_form.h"
#include "window/program_settings.h"

namespace wendrel {

namespace {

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
        // A control below a style sheet takes no font from its parent: each is given it.
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            control->setFont(font);
        }
    }
}

// Frames with their caption on their top line, as on Windows, where the design leaves room for
// it above the first control: the line runs through the caption's middle.
const QString kCaptionOnTheLine = QStringLiteral(
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 4px; padding: 0px 2px; }");

// The toolkit's box or circle, with the space its style keeps around it, is higher than the
// design's 195 twips: each check box and option button grows to its whole height about the
// middle of its design place.
void growBoxesToTheirHeight(const QWidget& dialog) {
    QList<QAbstractButton*> boxes;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        boxes.append(box);
    }
    for (QRadioButton* option : dialog.findChildren<QRadioButton*>()) {
        boxes.append(option);
    }
    for (QAbstractButton* box : boxes) {
        const QRect at = box->geometry();
        const int height = box->sizeHint().height();
        if (height > at.height()) {
            box->setGeometry(at.x(), at.y() - (height - at.height()) / 2, at.width(), height);
        }
    }
}

void place(QWidget& control, const DesignPlace& at) {
    platform::placeInTwips(control, at.left, at.top, at.width, at.height);
}

QString indexedName(const char* name, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// Buttons of one frame exclude each other, and an exclusive button cannot be cleared while it
// is the checked one; clearing it therefore lifts the exclusion for a moment.
void setOption(QRadioButton& button, bool selected) {
    button.setAutoExclusive(false);
    button.setChecked(selected);
    button.setAutoExclusive(true);
}

using OptionButtons = std::array<QRadioButton*, kPreferencesOptionCount>;
using Options = std::array<bool, kPreferencesOptionCount>;

Options readOptions(const OptionButtons& buttons);

// Tab reaches a group once, at the button that Tab stops at; the arrow keys move the choice.
void setTabStop(const OptionButtons& buttons) {
    const int tabStop = tabStopOption(readOptions(buttons));
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        buttons[i]->setFocusPolicy(i == tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void showOptions(const OptionButtons& buttons, const Options& selected) {
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        setOption(*buttons[i], selected[i]);
    }
    setTabStop(buttons);
}

Options readOptions(const OptionButtons& buttons) {
    Options selected{};
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        selected[i] = buttons[i]->isChecked();
    }
    return selected;
}

void buildOptionFrame(QWidget& dialog, const OptionFrameDesign& design, OptionButtons& buttons) {
    auto* frame = new QGroupBox(QString::fromLatin1(design.frameCaption), &dialog);
    frame->setObjectName(QString::fromLatin1(design.frameName));
    place(*frame, design.frame);
    for (int i = 0; i < kPreferencesOptionCount; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(design.captions[i]), frame);
        buttons[i]->setObjectName(indexedName(design.buttonName, i));
        place(*buttons[i], design.buttons[i]);
        QObject::connect(buttons[i], &QRadioButton::toggled, frame,
                         [&buttons] { setTabStop(buttons); });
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
    setFixedSize(platform::twipsToPixels(kPreferencesInnerWidth),
                 platform::twipsToPixels(kPreferencesInnerHeight));
    buildSourceRows();
    buildOptionFrames();
    buildButtons();
    useCaptionsOnTheLines();
    fitCaptions(*this);
    growBoxesToTheirHeight(*this);
    // Escape and the close box end in reject(), which, like Cancel, changes nothing.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPreferences::useCaptionsOnTheLines() {
    for (QGroupBox* frame : findChildren<QGroupBox*>()) {
        frame->setStyleSheet(kCaptionOnTheLine);
    }
    // The controls in the frames take the style sheet's measures now, before they are fitted.
    ensurePolished();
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
    place(*m_fraAlternates, kAlternatesFrameDesign);
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        const SourceRowDesign& row = kSourceRowDesigns[i];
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
    buildOptionFrame(*this, kSearchFrameDesign, m_optSearch);
    buildOptionFrame(*this, kSortFrameDesign, m_optSort);
    buildOptionFrame(*this, kLaunchFrameDesign, m_optLaunch);
    m_chkMinimize = new QCheckBox(QStringLiteral("Minimize to tray"), this);
    m_chkMinimize->setObjectName(QStringLiteral("chkMinimize"));
    place(*m_chkMinimize, kMinimizeBoxDesign);
}

void frmPreferences::buildButtons() {
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(*m_cmdOK, kOkButtonDesign);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(*m_cmdCancel, kCancelButtonDesign);
    // Enter on a text box, option button or check box presses OK, as it does with the focus on
    // OK; a button that has the focus still takes Enter itself. Without a named default the
    // dialog would pick the button after the focused OK, Cancel, and Enter would drop the edits.
    m_cmdOK->setDefault(true);
}

void frmPreferences::formActivate() {
    setWindowIcon(m_mainIcon);
    m_cmdOK->setFocus();
    const PreferencesForm form = fillPreferences(modMain);
    showOptions(m_optSearch, form.optSearch);
    showOptions(m_optSort, form.optSort);
    showOptions(m_optLaunch, form.optLaunch);
    m_chkMinimize->setChecked(form.chkMinimize);
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        m_txtAlternate[i]->setText(QString::fromStdU16String(form.txtAlternate[i]));
    }
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        m_chkAlternate[i]->setChecked(form.chkAlternate[i]);
    }
}

void frmPreferences::cmdOKClick() {
    PreferencesForm form;
    form.optSearch = readOptions(m_optSearch);
    form.optSort = readOptions(m_optSort);
    form.optLaunch = readOptions(m_optLaunch);
    form.chkMinimize = m_chkMinimize->isChecked();
    for (int i = 0; i < kPreferencesRowCount; ++i) {
        form.txtAlternate[i] = m_txtAlternate[i]->text().toStdU16String();
        form.chkAlternate[i] = m_chkAlternate[i]->isChecked();
    }
    applyPreferences(form, modMain);
    accept();
}

}  // namespace wendrel
