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
inline constexpr float kPreferencesInnerHeight = 3450.0F;
inline constexpr DesignPlace kAlternatesFrameDesign{45, 0, 6405, 2445};
inline constexpr DesignPlace kMinimizeBoxDesign{4950, 2610, 1455, 240};
inline constexpr DesignPlace kOkButtonDesign{4860, 2925, 735, 465};
inline constexpr DesignPlace kCancelButtonDesign{5715, 2925, 690, 465};

}  // namespace wendrel
