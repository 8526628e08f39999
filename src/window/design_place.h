#pragma once

namespace wendrel {

// A control's design place and size in twips, relative to its container.
struct DesignPlace {
    float left;
    float top;
    float width;
    float height;
};

}  // namespace wendrel
