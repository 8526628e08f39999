#pragma once

namespace wendrel {

// Runs one step of a search. A step that fails is abandoned where it failed and the search goes
// on with the next one; nothing is shown or logged. Returns false when the step failed, so that
// a loop whose next item could not be fetched can end there.
template <typename Step>
bool guardStep(Step&& step) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace wendrel
