// The input mode a unit is typed in: romaji input, or kana input from the JIS kana keys. The
// settings file keeps it as its "Kana" flag.
#pragma once
#include <array>
#include <cstddef>

enum class InputMode { Romaji = 0, Kana = 1 };

constexpr InputMode InputModeOf(bool kana) { return kana ? InputMode::Kana : InputMode::Romaji; }
constexpr bool IsKana(InputMode mode) { return mode == InputMode::Kana; }
constexpr std::array<InputMode, 2> AllInputModes = {InputMode::Romaji, InputMode::Kana};

// One value for each input mode.
template <typename T> class PerInputMode {
public:
    T& operator[](InputMode mode) { return items_[static_cast<std::size_t>(mode)]; }
    const T& operator[](InputMode mode) const { return items_[static_cast<std::size_t>(mode)]; }

private:
    std::array<T, 2> items_{};
};
