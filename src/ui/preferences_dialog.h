#pragma once

#include <array>

#include <QDialog>
#include <QIcon>

#include "window/preferences_design.h"

#include "window/preferences_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace wendrel {

// The Qt face of the Preferences dialog: draws the design and shows and reads back the form
// that the window logic fills and applies. It edits the settings variables only; the registry
// gets them at the next shut-down. Every control carries its name as its object name; a member of a
// control array carries its index after an underscore ("txtAlternate_1", "optSort_2"), so row i of
// the sources is "lblAlternate_i", "txtAlternate_i" and "chkAlternate_i". The browsers' stores
// are the rows of "lstBrowsers", their boxes in the first column; Enter in the multi-line
// "txtLeftOut" adds a line, and Ctrl+Enter there presses OK.
class frmPreferences : public QDialog {
  public:
    // A fresh dialog that takes the main window's icon when it is shown.
    explicit frmPreferences(QIcon mainIcon);

    // Opens a fresh dialog modally, with no owner, and returns when it has closed.
    static void showModal(const QIcon& mainIcon);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildSourceRows();
    void buildOptionFrames();
    void buildButtons();
    void buildBrowsers();
    void buildNewerOptions();
    void showBrowsers(const PreferencesForm& form);
    void useCaptionsOnTheLines();
    void formActivate();
    void cmdOKClick();

    QIcon m_mainIcon;
    bool m_activated = false;

    QGroupBox* m_fraAlternates = nullptr;
    std::array<QLabel*, kPreferencesRowCount> m_lblAlternate{};
    std::array<QLineEdit*, kPreferencesRowCount> m_txtAlternate{};
    std::array<QCheckBox*, kPreferencesRowCount> m_chkAlternate{};
    std::array<QRadioButton*, kPreferencesOptionCount> m_optSearch{};
    std::array<QRadioButton*, kPreferencesOptionCount> m_optSort{};
    std::array<QRadioButton*, kPreferencesOptionCount> m_optLaunch{};
    QCheckBox* m_chkMinimize = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QGroupBox* m_fraBrowsers = nullptr;
    QTreeWidget* m_lstBrowsers = nullptr;
    QLabel* m_lblNoBrowsers = nullptr;
    std::array<QCheckBox*, kPreferencesOptionBoxCount> m_chkOption{};
    QPlainTextEdit* m_txtLeftOut = nullptr;
    // The rows as filled, which OK hands back with their boxes.
    std::vector<BrowserStoreRow> m_browserRows;
};

}  // namespace wendrel
