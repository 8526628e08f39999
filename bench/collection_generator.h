/*
 * Makes pseudo-random words, titles, addresses, base64 text and guids by drawing from one Mersenne
 * Twister seeded in the constructor. Each draw moves that shared state on, so an added, dropped or
 * reordered call changes everything made after it.
 */
#pragma once

// The seeded source of the benchmark's titles, addresses and numbers, shared by every kind of
// collection, so that each is the same bytes at every run.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace wendrel::bench {

inline const std::vector<std::string> kWords = {
    "news",    "daily",   "linux",  "recipe", "garden", "music", "travel", "museum", "library",
    "weather", "science", "market", "review", "forum",  "guide", "photo",  "video",  "sport",
    "history", "code",    "kernel", "atlas",  "poetry", "chess", "cinema", "coffee", "design"};

class Generator {
  public:
    explicit Generator(uint32_t seed) : m_random(seed) {}

    std::string word() { return kWords[m_random() % kWords.size()]; }

    // The index at the end keeps titles apart when the words repeat; the extra word falls on 7,
    // 207, 407 and so on.
    std::string title(size_t index) {
        std::string text = "Bookmark " + word() + " " + word();
        if (index % 200 == 7) {
            text += " zephyr";
        }
        return text + " " + std::to_string(index);
    }

    std::string address(size_t index) {
        // Hosts repeat, as there are only 27 words and 1000 numbers, but the index in the path
        // keeps addresses distinct.
        return "https://www." + word() + std::to_string(m_random() % 1000) + ".example/" + word() +
               "/" + std::to_string(index) + "?ref=" + word();
    }

    std::string base64(size_t length) {
        static const char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text(length, 'A');
        for (char& c : text) {
            c = kAlphabet[m_random() % 64];
        }
        return text;
    }

    uint32_t number() { return m_random(); }

    std::string guid() {
        // Thirty-two hex digits, four hyphens and the terminating null.
        char text[37];
        std::snprintf(text, sizeof text, "%08x-%04x-4%03x-a%03x-%08x%04x", number(),
                      number() & 0xFFFF, number() & 0xFFF, number() & 0xFFF, number(),
                      number() & 0xFFFF);
        return text;
    }

  private:
    std::mt19937 m_random;
};

}  // namespace wendrel::bench
