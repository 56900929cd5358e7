// The game window: an SDL window with an OpenGL 3.3 core context (using only
// what OpenGL ES 3.0 also has), portrait by default. It pumps the system's
// events once per frame and reports when the player closes it.
#pragma once

#include <string>

namespace engine {
struct Picture;
}

struct SDL_Window;

namespace engine::platform {

class Window {
public:
    // Opens the window; on failure isOpen() is false and error() says why.
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] bool isOpen() const noexcept { return window_ != nullptr; }
    [[nodiscard]] const std::string& error() const noexcept { return error_; }
    [[nodiscard]] int width() const noexcept { return width_; }
    [[nodiscard]] int height() const noexcept { return height_; }

    // Handles pending system events; false once the window was asked to close.
    bool pumpEvents();
    // The picture the desktop shows for the window (task bar, title bar).
    void setIcon(const Picture& icon);
    // Shows the frame drawn since the last call.
    void present();
    // Clears the frame to a colour (used until something else draws).
    void clear(float r, float g, float b);

private:
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace engine::platform
