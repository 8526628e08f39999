#include "ui/main_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWindow>

#include <QCoreApplication>

#include "platform/clipboard.h"
#include "platform/twips.h"
#include "ui/first_rows_model.h"
#include "ui/plain_text.h"
#include "ui/preferences_dialog.h"
#include "ui/program_icon.h"
#include "ui/result_list_model.h"
#include "ui/shown_rows.h"
#include "window/main_layout.h"
#include "window/program_settings.h"

namespace wendrel {

namespace {

void place(QWidget& control, const DesignPlace& at) {
    platform::placeInTwips(control, at.left, at.top, at.width, at.height);
}

bool isEnterKey(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return enter && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The character code a key handler receives: 13 for Enter, else the one character the key
// types; 0 for a key that types none, or a control character.
int16_t keyAscii(const QKeyEvent& key) {
    if (isEnterKey(key)) {
        return 13;
    }
    const QString text = key.text();
    if (text.size() != 1 || text.front().unicode() < 0x20) {
        return 0;
    }
    return static_cast<int16_t>(text.front().unicode());
}

void reportOnStandardError(std::u16string_view line) {
    const QByteArray text =
        QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size())).toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
}

}  // namespace

frmMain::frmMain(Services services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_services(std::move(services)),
      m_globalKey(m_services.makeGlobalKey
                      ? m_services.makeGlobalKey([this] { globalKeyPressed(); })
                      : nullptr),
      m_logic(*this, MainWindowLogic::Desktop{
                         .opener = m_services.opener,
                         .browsers = m_services.browsers,
                         .profiles = m_services.profiles,
                         .stores = m_services.stores,
                         .copyToClipboard = platform::putOnClipboard,
                         .endProgram = m_services.endProgram,
                         .globalKey = m_globalKey.get(),
                         .reportProblem = reportOnStandardError,
                         .wakeForSearch =
                             [this] {
                                 QMetaObject::invokeMethod(
                                     this, [this] { m_logic.searchFinished(); },
                                     Qt::QueuedConnection);
                             },
                     }) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(programIcon());
    m_frameWatch.setInterval(std::chrono::milliseconds(50));
    connect(&m_frameWatch, &QTimer::timeout, this, [this] {
        frameMayHaveChanged();
        if (--m_frameChecksLeft <= 0) {
            m_frameWatch.stop();
        }
    });
    m_trayWatch.setInterval(std::chrono::milliseconds(500));
    connect(&m_trayWatch, &QTimer::timeout, this, [this] {
        m_logic.trayMayHaveGone();
        if (!m_logic.isInTray()) {
            m_trayWatch.stop();
        }
    });
    resize(platform::twipsToPixels(kDesignInnerWidth), platform::twipsToPixels(kDesignInnerHeight));
    buildControls();
}

frmMain::~frmMain() = default;

void frmMain::buildControls() {
    m_frmFrame = new QGroupBox(this);
    m_frmFrame->setObjectName(QStringLiteral("frmFrame"));
    place(*m_frmFrame, kFrameDesign);

    // Created bottom first, so the stacking order is, topmost first: cmdPrefereneces,
    // cboResult, txtInput, cmdCancel. The shown list covers the search bar, and the widened
    // search bar covers cmdCancel, which Escape presses.
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_frmFrame);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(*m_cmdCancel, kCancelDesign);
    // Covered by the search bar, so Tab must not land on a button nobody can see.
    m_cmdCancel->setFocusPolicy(Qt::NoFocus);

    m_txtInput = new QLineEdit(m_frmFrame);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    m_txtInput->setToolTip(QStringLiteral("Type the name of the favorite to search"));
    place(*m_txtInput, kInputDesign);

    m_cboResult = new QComboBox(m_frmFrame);
    m_cboResult->setObjectName(QStringLiteral("cboResult"));
    m_cboResult->setEditable(false);
    // A search can bring a million entries: the model builds each one the list shows, and the
    // layout sets the width, so the list never measures its entries.
    auto* results = new ResultListModel(m_cboResult);
    m_cboResult->setModel(results);
    fetchIconsOfShownRows(*m_cboResult, *results);
    m_cboResult->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cboResult->setIconSize(QSize(ResultListModel::kIconSide, ResultListModel::kIconSide));
    // Every row is one line of text beside one icon: the open list lays out a million rows
    // without measuring each, and its window's thread is free for the icons as they come.
    if (auto* rows = qobject_cast<QListView*>(m_cboResult->view())) {
        rows->setUniformItemSizes(true);
    }
    place(*m_cboResult, kResultDesign);
    m_cboResult->hide();

    m_cmdPrefereneces = new QPushButton(QStringLiteral("&Pref"), m_frmFrame);
    m_cmdPrefereneces->setObjectName(QStringLiteral("cmdPrefereneces"));
    m_cmdPrefereneces->setToolTip(QStringLiteral("Show Preferences Screen"));
    place(*m_cmdPrefereneces, kPreferencesDesign);

    buildTypedList();
    setTabOrder(m_txtInput, m_cboResult);
    setTabOrder(m_cboResult, m_cmdPrefereneces);

    m_txtInput->installEventFilter(this);
    m_cboResult->installEventFilter(this);
    m_cboResult->view()->installEventFilter(this);
    m_cmdPrefereneces->installEventFilter(this);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_logic.cmdCancelClick(); });
    connect(m_cmdPrefereneces, &QPushButton::clicked, this,
            [this] { m_logic.cmdPreferenecesClick(); });
    connect(m_cboResult, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_typedList->setCurrentIndex(m_typedList->model()->index(index, 0));
        m_logic.cboResultClick();
    });
    connect(m_txtInput, &QLineEdit::textEdited, this, [this] { m_logic.txtInputChange(); });
    // The window's Cancel button: Escape presses it from anywhere in the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, m_cmdCancel, &QPushButton::click);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        if (!m_placed) {
            windowPlaced();
        }
        // Queued, the end of the start comes once this exposure has drawn the window.
        if (std::exchange(m_awaitingFirstDraw, false)) {
            QMetaObject::invokeMethod(
                this, [this] { startIsOver(); }, Qt::QueuedConnection);
        }
        m_restoredPlace.shownAgain(RestoredPlace::Clock::now());
        // Shown again after the tray, the window gets its frame back without being moved.
        frameMayHaveChanged();
    }
    if (watched == m_cboResult->view()) {
        return closeDropDownOnEscape(*event) || QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || hasEnded()) {
        return QWidget::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The window has no default button, so Enter reaches the control with the focus; a button
    // outside a dialog takes only Space unless it is told.
    if (watched == m_cmdPrefereneces && isEnterKey(key)) {
        m_cmdPrefereneces->click();
        return true;
    }
    if (watched == m_txtInput && key.key() == Qt::Key_Down && key.modifiers() == Qt::NoModifier &&
        m_logic.txtInputKeyDown(40)) {
        return true;
    }
    const int16_t KeyAscii = keyAscii(key);
    if (watched == m_txtInput) {
        m_logic.txtInputKeyPress(KeyAscii);
    } else if (watched == m_cboResult) {
        m_logic.cboResultKeyPress(KeyAscii);
    }
    // The key goes on to the control's own handling, unless the program has just ended.
    return hasEnded();
}

void frmMain::buildTypedList() {
    m_typedList = new QListView(this);
    m_typedList->setObjectName(QStringLiteral("lstTyped"));
    m_typedList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_typedList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_typedList->setFocusPolicy(Qt::NoFocus);
    m_typedList->setUniformItemSizes(true);
    // The list's first rows, as a glance: Down moves into the whole list.
    m_typedList->setModel(new FirstRowsModel(*m_cboResult->model(), kTypedListRows, this));
    // A click chooses the entry; Enter in the bar opens it.
    connect(m_typedList, &QListView::clicked, this,
            [this](const QModelIndex& index) { m_cboResult->setCurrentIndex(index.row()); });
}

void frmMain::setTypedListVisible(bool visible) {
    m_typedListWanted = visible;
    placeTypedList();
}

void frmMain::placeTypedList() {
    if (!m_typedListWanted || !isVisible() || isMinimized() || !isActiveWindow()) {
        m_typedList->hide();
        return;
    }
    const int rows = std::clamp(m_cboResult->count(), 1, kTypedListRows);
    const int rowHeight = std::max(1, m_typedList->sizeHintForRow(0));
    const QPoint below = m_txtInput->mapToGlobal(QPoint(0, m_txtInput->height()));
    m_typedList->setGeometry(below.x(), below.y(), m_txtInput->width(),
                             rows * rowHeight + 2 * m_typedList->frameWidth());
    m_typedList->scrollTo(m_typedList->currentIndex());
    m_typedList->show();
}

void frmMain::dropDownResultList() {
    m_cboResult->showPopup();
}

// Escape in the dropped-down list closes the drop-down and nothing else, as the list does on
// Windows: left to Qt, the key would go on to the window's Cancel, which leaves the list.
bool frmMain::closeDropDownOnEscape(QEvent& event) {
    const bool keyEvent =
        event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
    if (!keyEvent || static_cast<const QKeyEvent&>(event).key() != Qt::Key_Escape) {
        return false;
    }
    event.accept();
    if (event.type() == QEvent::KeyPress) {
        m_cboResult->hidePopup();
    }
    return true;
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_logic.formResize();
    placeTypedList();
}

void frmMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeTypedList();
    keepPlaceAfterRestore();
    frameMayHaveChanged();
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    frameMayHaveChanged();
    placeTypedList();
}

void frmMain::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_typedList->hide();
}

// The window manager reports its frame only once the window is on screen, while the height of
// 825 twips and a stored width both include that frame.
void frmMain::frameMayHaveChanged() {
    if (m_wantedOuterWidth && frameExtraWidth() != m_appliedFrameExtraWidth) {
        applyWantedWidth();
    }
    if (frameExtraHeight() != m_laidOutFrameExtra) {
        m_logic.formResize();
    }
}

void frmMain::watchFrameAfterShow() {
    m_frameChecksLeft = 40;  // two seconds
    m_frameWatch.start();
}

void frmMain::applyWantedWidth() {
    m_appliedFrameExtraWidth = frameExtraWidth();
    resize(std::max(1, *m_wantedOuterWidth - m_appliedFrameExtraWidth), QWidget::height());
    // Once a frame is known the width is settled; without side borders it may still come.
    if (m_appliedFrameExtraWidth != 0) {
        m_wantedOuterWidth.reset();
    }
    // A window not yet shown gets its resize event only when shown; lay it out now.
    m_logic.formResize();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        m_logic.formResize();
    }
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange) {
        placeTypedList();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

std::u16string frmMain::searchText() const {
    return m_txtInput->text().toStdU16String();
}

void frmMain::clearSearchText() {
    m_txtInput->clear();
}

void frmMain::setSearchTextInTabOrder(bool inTabOrder) {
    m_txtInput->setFocusPolicy(inTabOrder ? Qt::StrongFocus : Qt::ClickFocus);
}

void frmMain::focusSearchText() {
    m_txtInput->setFocus();
}

void frmMain::replaceResultEntries(const ResultEntryList& entries) {
    // The selection handler runs only once the whole list is in place.
    const QSignalBlocker blocker(m_cboResult);
    static_cast<ResultListModel*>(m_cboResult->model())
        ->replaceEntries(entries, {.show = modMain.ShowIcons != OPT_NO,
                                   .files = iconFilesOf(searchSettingsOf(modMain)),
                                   .scale = m_cboResult->devicePixelRatioF()});
}

void frmMain::setPreferencesButtonVisible(bool visible) {
    m_cmdPrefereneces->setVisible(visible);
}

void frmMain::setResultListVisible(bool visible) {
    m_cboResult->setVisible(visible);
}

void frmMain::selectResultEntry(int index) {
    {
        const QSignalBlocker blocker(m_cboResult);
        m_cboResult->setCurrentIndex(index);
    }
    m_typedList->setCurrentIndex(m_typedList->model()->index(index, 0));
    // A selection by the program counts like one by the user, even of the entry already current.
    m_logic.cboResultClick();
}

void frmMain::focusResultList() {
    m_cboResult->setFocus();
}

bool frmMain::isResultListShown() const {
    return !m_cboResult->isHidden();
}

int frmMain::selectedResultEntry() const {
    return m_cboResult->currentIndex();
}

// A tooltip that the list shows while the keys move the selection changes with it: Qt would
// keep the old text until the pointer moves.
void frmMain::setResultToolTip(const std::u16string& text) {
    const QString tip = plainTextToolTip(QString::fromStdU16String(text));
    const bool shown = QToolTip::isVisible() && QToolTip::text() == m_cboResult->toolTip();
    m_cboResult->setToolTip(tip);
    if (shown) {
        QToolTip::showText(QCursor::pos(), tip, m_cboResult);
    }
}

void frmMain::showPreferencesDialog() {
    frmPreferences::showModal(windowIcon());
}

void frmMain::closeWindow() {
    close();
}

void frmMain::letEventsRun() {
    QCoreApplication::processEvents();
}

bool frmMain::isTrayIconShown() const {
    return m_tray && m_tray->isAdded();
}

void frmMain::removeTrayIcon() {
    if (m_tray) {
        m_tray->remove();
    }
}

int frmMain::frameExtraHeight() const {
    return frameGeometry().height() - QWidget::height();
}

int frmMain::frameExtraWidth() const {
    return frameGeometry().width() - QWidget::width();
}

// A maximized window keeps its normal place for the store: the next start opens as a bar
// again, where the window stood before the window manager spread it over the screen.
QRect frmMain::outerPlaceForStore() const {
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
        !normalGeometry().isValid()) {
        return frameGeometry();
    }
    return normalGeometry().marginsAdded(m_normalFrameMargins);
}

float frmMain::Placement::top() const {
    return platform::pixelsToTwips(m_window.outerPlaceForStore().y());
}

float frmMain::Placement::left() const {
    return platform::pixelsToTwips(m_window.outerPlaceForStore().x());
}

float frmMain::Placement::width() const {
    return platform::pixelsToTwips(m_window.outerPlaceForStore().width());
}

// Before the system has placed the window an edge is only noted: a window moved before it is
// shown takes both edges from the program, and the other one would be 0.
void frmMain::Placement::setTop(float twips) {
    if (!m_window.m_placed) {
        m_window.m_storedTop = platform::twipsToPixels(twips);
        return;
    }
    m_window.move(m_window.x(), platform::twipsToPixels(twips));
}

void frmMain::Placement::setLeft(float twips) {
    if (!m_window.m_placed) {
        m_window.m_storedLeft = platform::twipsToPixels(twips);
        return;
    }
    m_window.move(platform::twipsToPixels(twips), m_window.y());
}

void frmMain::Placement::whenPlaced(std::function<void()> action) {
    if (m_window.m_placed) {
        action();
    } else {
        m_window.m_whenPlaced.push_back(std::move(action));
    }
}

void frmMain::Placement::whenStarted(std::function<void()> action) {
    if (m_window.m_started) {
        action();
    } else {
        m_window.m_whenStarted.push_back(std::move(action));
    }
}

void frmMain::Placement::setWidth(float twips) {
    m_window.m_wantedOuterWidth = platform::twipsToPixels(twips);
    m_window.applyWantedWidth();
}

bool frmMain::Placement::isMinimized() const {
    return m_window.QWidget::isMinimized();
}

}  // namespace wendrel
