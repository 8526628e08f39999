#pragma once

#include <array>

#include "window/design_place.h"

namespace wendrel {

// The Preferences dialog's design, which every toolkit draws: captions, control names and
// places in twips. A member of a control array is named with its index after an underscore.

inline constexpr int kPreferencesRowCount = 6;
inline constexpr int kPreferencesOptionCount = 3;

// One source row: lblAlternate, txtAlternate and chkAlternate of one index.
struct SourceRowDesign {
    const char* caption;
    DesignPlace label;
    DesignPlace text;
    DesignPlace check;
    bool checkOnDialog;  // the Opera rows' boxes lie over the frame, on the dialog itself
};

inline constexpr std::array<SourceRowDesign, kPreferencesRowCount> kSourceRowDesigns = {{
    {"MSIE Main", {90, 270, 960, 240}, {1260, 225, 4290, 285}, {5715, 270, 600, 195}, false},
    {"MSIE Alt", {90, 585, 960, 240}, {1260, 540, 4290, 285}, {5715, 585, 600, 195}, false},
    {"Netscape Main", {90, 990, 1095, 240}, {1260, 945, 4290, 285}, {5715, 990, 600, 195}, false},
    {"Netscape Alt", {90, 1305, 1095, 240}, {1260, 1260, 4290, 285}, {5715, 1305, 600, 195}, false},
    {"Opera Main", {90, 1755, 1095, 240}, {1260, 1710, 4290, 285}, {5715, 1755, 600, 195}, true},
    {"Opera Alt", {90, 2025, 1095, 240}, {1260, 2025, 4290, 285}, {5715, 2070, 600, 195}, true},
}};

// One option frame and its three buttons.
struct OptionFrameDesign {
    const char* frameName;
    const char* frameCaption;
    DesignPlace frame;
    const char* buttonName;
    std::array<const char*, kPreferencesOptionCount> captions;
    std::array<DesignPlace, kPreferencesOptionCount> buttons;
};

inline constexpr OptionFrameDesign kSearchFrameDesign{
    "frmSearch",
    "Search...",
    {45, 2520, 1500, 915},
    "optSearch",
    {"...by Name", "...by URL", "...both"},
    {{{90, 225, 1275, 195}, {90, 450, 1095, 195}, {90, 675, 1050, 195}}}};

inline constexpr OptionFrameDesign kSortFrameDesign{
    "frmSort",
    "Sort...",
    {1620, 2520, 1545, 915},
    "optSort",
    {"...by Name", "...by URL", "...as Search"},
    {{{135, 225, 1320, 195}, {135, 450, 1320, 195}, {135, 675, 1320, 195}}}};

inline constexpr OptionFrameDesign kLaunchFrameDesign{
    "frmLaunch",
    "When launched...",
    {3240, 2520, 1545, 915},
    "optLaunch",
    {"...do nothing", "...minimize", "...quit WDL"},
    {{{90, 225, 1320, 195}, {90, 450, 1320, 195}, {90, 675, 1320, 195}}}};

inline constexpr float kPreferencesInnerWidth = 6450.0F;
// The dialog grows below the sources, the options and the buttons, which keep their places:
// the browsers' stores, the newer options and the left-out folders lie under them.
inline constexpr float kPreferencesInnerHeight = 7785.0F;
inline constexpr DesignPlace kAlternatesFrameDesign{45, 0, 6405, 2445};
inline constexpr DesignPlace kMinimizeBoxDesign{4950, 2610, 1455, 240};
inline constexpr DesignPlace kOkButtonDesign{4860, 2925, 735, 465};
inline constexpr DesignPlace kCancelButtonDesign{5715, 2925, 690, 465};

// The browsers' stores: a scrolling list in a frame, one row a store with its box; where no
// profile was found a label takes the list's place.
inline constexpr DesignPlace kBrowsersFrameDesign{45, 3450, 6405, 2100};
inline constexpr DesignPlace kBrowsersListDesign{90, 255, 6225, 1755};
inline constexpr const char* kNoBrowsersCaption = "No browser profile was found.";

// A check box of an option newer than the sources: its name, caption and place on the dialog.
struct OptionBoxDesign {
    const char* name;
    const char* caption;
    DesignPlace box;
};

inline constexpr int kPreferencesOptionBoxCount = 5;

// In the Tab order, which reads them row by row.
inline constexpr std::array<OptionBoxDesign, kPreferencesOptionBoxCount> kOptionBoxDesigns = {{
    {"chkDoBrowsers", "Search every browser profile", {90, 5625, 3060, 240}},
    {"chkShowIcons", "Show icons", {3240, 5625, 3120, 240}},
    {"chkOpenInSource", "Open in the browser and profile it came from", {90, 5880, 6270, 240}},
    {"chkEveryWord", "Match every word", {90, 6135, 3060, 240}},
    {"chkSearchAsYouType", "Search as you type", {3240, 6135, 3120, 240}},
}};

// The folders left out of every search, one a line.
inline constexpr const char* kLeftOutCaption = "Leave out these folders";
inline constexpr DesignPlace kLeftOutLabelDesign{90, 6450, 6270, 240};
inline constexpr DesignPlace kLeftOutTextDesign{90, 6705, 6270, 990};

}  // namespace wendrel
