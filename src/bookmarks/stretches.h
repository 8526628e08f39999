#pragma once

#include <cstddef>
#include <functional>

namespace wendrel {

// How many stretches work on count items is worth splitting into: one for each usable
// processor, at most most, each of at least leastEach items; at least one.
size_t stretchCount(size_t count, size_t leastEach, size_t most);

// Runs work(stretch, from, to) over the given number of stretches, which split 0..count into
// consecutive ranges in order: the first on the calling thread, each other on a thread of its
// own (or on the calling thread when no thread can be had). Returns once every stretch has
// ended, throwing the first failure of a stretch, if any, again here.
void inStretches(size_t count, size_t stretches,
                 const std::function<void(size_t stretch, size_t from, size_t to)>& work);

}  // namespace wendrel
