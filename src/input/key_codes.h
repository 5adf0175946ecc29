#pragma once
#include <cstdint>

namespace velmora {

// Virtual key codes of the main window's key-down handler (the platform maps its own key
// events onto these).
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_F1 = 112;
constexpr uint16_t VK_F5 = 116;
constexpr uint16_t VK_F9 = 120;
constexpr uint16_t VK_F11 = 122;

}  // namespace velmora
