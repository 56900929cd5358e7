// A real window with an OpenGL 3.3 core context for the renderer's GL tests.
// It opens only where an X display is there (a desktop, or xvfb-run);
// elsewhere tests skip. The test environment asks SDL for its dummy video
// driver, so the X driver is asked for by name here.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace rendertest {

class GlTestWindow {
public:
    GlTestWindow(int width, int height) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            why_ = "no display";
            return;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = SDL_GetError();
            return;
        }
        video_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_OPENGL);
        if (!window_) {
            why_ = SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) why_ = SDL_GetError();
    }
    ~GlTestWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    [[nodiscard]] bool ok() const noexcept { return context_ != nullptr; }
    [[nodiscard]] const std::string& why() const noexcept { return why_; }
    void present() { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool video_ = false;
    std::string why_;
};

} // namespace rendertest
