#pragma once

#include <string>

#include "window/program_settings.h"

namespace wendrel::test {

// Every source off but the main location of one, which is set to the path given: the tests'
// own bookmarks are all a search finds.
enum class OnlySource { Favorites, Opera };

inline void searchOnly(OnlySource source, std::u16string path) {
    modMain.DoMSIE = modMain.DoMSIEEx = modMain.DoNetscape = modMain.DoNetscapeEx = OPT_NO;
    modMain.DoOpera = modMain.DoOperaEx = OPT_NO;
    if (source == OnlySource::Favorites) {
        modMain.DoMSIE = OPT_YES;
        modMain.MSIEMain = std::move(path);
    } else {
        modMain.DoOpera = OPT_YES;
        modMain.OperaMain = std::move(path);
    }
}

}  // namespace wendrel::test
