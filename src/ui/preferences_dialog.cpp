#include "ui/preferences_dialog.h"

#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTreeWidget>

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

// The list's columns: the browser with the store's box, the profile, the store.
constexpr int kBrowserColumn = 0;
constexpr int kProfileColumn = 1;
constexpr int kStoreColumn = 2;
constexpr float kBrowserColumnTwips = 1350.0F;
constexpr float kProfileColumnTwips = 1500.0F;

QTreeWidgetItem* browserItem(const BrowserStoreRow& row, bool ticked) {
    auto* item = new QTreeWidgetItem({QString::fromStdU16String(row.browser),
                                      QString::fromStdU16String(row.profile),
                                      QString::fromStdU16String(shownStore(row))});
    item->setToolTip(kStoreColumn, QString::fromStdU16String(row.path));
    item->setCheckState(kBrowserColumn, ticked ? Qt::Checked : Qt::Unchecked);
    // A store that cannot be read shows its box clear and greyed, and it cannot be ticked.
    item->setFlags(row.notReadable.empty()
                       ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                       : Qt::NoItemFlags);
    return item;
}

// The text box's lines as typed, each ended by "\n": the raw text keeps the spaces that
// cannot break, which the plain text would turn into ordinary ones.
std::u16string typedLines(const QPlainTextEdit& text) {
    QString raw = text.document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw.toStdU16String();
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
    buildBrowsers();
    buildNewerOptions();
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

void frmPreferences::buildBrowsers() {
    m_fraBrowsers = new QGroupBox(QStringLiteral("Browsers"), this);
    m_fraBrowsers->setObjectName(QStringLiteral("fraBrowsers"));
    place(*m_fraBrowsers, kBrowsersFrameDesign);
    m_lstBrowsers = new QTreeWidget(m_fraBrowsers);
    m_lstBrowsers->setObjectName(QStringLiteral("lstBrowsers"));
    place(*m_lstBrowsers, kBrowsersListDesign);
    m_lstBrowsers->setHeaderLabels(
        {QStringLiteral("Browser"), QStringLiteral("Profile"), QStringLiteral("Store")});
    m_lstBrowsers->setRootIsDecorated(false);
    m_lstBrowsers->setUniformRowHeights(true);
    m_lstBrowsers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstBrowsers->setTextElideMode(Qt::ElideMiddle);
    m_lstBrowsers->header()->setSectionsMovable(false);
    m_lstBrowsers->setColumnWidth(kBrowserColumn, platform::twipsToPixels(kBrowserColumnTwips));
    m_lstBrowsers->setColumnWidth(kProfileColumn, platform::twipsToPixels(kProfileColumnTwips));
    m_lblNoBrowsers = new QLabel(QString::fromLatin1(kNoBrowsersCaption), m_fraBrowsers);
    m_lblNoBrowsers->setObjectName(QStringLiteral("lblNoBrowsers"));
    m_lblNoBrowsers->setAlignment(Qt::AlignCenter);
    place(*m_lblNoBrowsers, kBrowsersListDesign);
    m_lblNoBrowsers->hide();
}

void frmPreferences::buildNewerOptions() {
    for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
        const OptionBoxDesign& design = kOptionBoxDesigns[i];
        m_chkOption[i] = new QCheckBox(QString::fromLatin1(design.caption), this);
        m_chkOption[i]->setObjectName(QString::fromLatin1(design.name));
        place(*m_chkOption[i], design.box);
    }
    auto* label = new QLabel(QString::fromLatin1(kLeftOutCaption), this);
    label->setObjectName(QStringLiteral("lblLeftOut"));
    place(*label, kLeftOutLabelDesign);
    m_txtLeftOut = new QPlainTextEdit(this);
    m_txtLeftOut->setObjectName(QStringLiteral("txtLeftOut"));
    place(*m_txtLeftOut, kLeftOutTextDesign);
    // Tab moves on, as everywhere in the dialog; Enter adds a line.
    m_txtLeftOut->setTabChangesFocus(true);
    m_txtLeftOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    label->setBuddy(m_txtLeftOut);
}

// Ctrl+Enter presses OK wherever the focus is: in the left-out folders' box, where Enter adds
// a line, it is the key that ends the dialog with the edits.
void frmPreferences::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        m_cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPreferences::showBrowsers(const PreferencesForm& form) {
    m_browserRows = form.browserRows;
    m_lstBrowsers->clear();
    for (size_t i = 0; i < form.browserRows.size(); ++i) {
        m_lstBrowsers->addTopLevelItem(browserItem(form.browserRows[i], form.chkBrowser[i]));
    }
    const bool none = form.browserRows.empty();
    m_lstBrowsers->setVisible(!none);
    m_lblNoBrowsers->setVisible(none);
}

void frmPreferences::formActivate() {
    setWindowIcon(m_mainIcon);
    m_cmdOK->setFocus();
    const std::shared_ptr<const FoundProfiles> found = profilesForPreferences();
    const PreferencesForm form = fillPreferences(modMain, found.get());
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
    showBrowsers(form);
    for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
        m_chkOption[i]->setChecked(form.chkOption[i]);
    }
    m_txtLeftOut->setPlainText(QString::fromStdU16String(form.txtLeftOut));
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
    form.browserRows = m_browserRows;
    for (int i = 0; i < m_lstBrowsers->topLevelItemCount(); ++i) {
        form.chkBrowser.push_back(m_lstBrowsers->topLevelItem(i)->checkState(kBrowserColumn) ==
                                  Qt::Checked);
    }
    for (int i = 0; i < kPreferencesOptionBoxCount; ++i) {
        form.chkOption[i] = m_chkOption[i]->isChecked();
    }
    form.txtLeftOut = typedLines(*m_txtLeftOut);
    applyPreferences(form, modMain);
    accept();
}

}  // namespace wendrel
