/*
 * Opens an SDL window with an OpenGL context, feeds its events to Input and shows its frames. The
 * constructor leaves window_ null and fills error_ on failure, so callers check isOpen() before
 * drawing. Each frame, pumpEvents() drains the queue and present() swaps the buffers.
 */
#include "engine/platform/Window.h"

#include "engine/render/Picture.h"

#include "engine/input/Input.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine::platform {

Window::Window(const std::string& title, int width, int height) : width_(width), height_(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Ask for 4x multisampling for smooth edges; drop it when the system has none.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) continue;
        glContext_ = SDL_GL_CreateContext(window_);
        if (glContext_) break;
        // The sample count belongs to the window's pixel format, so a failed context means a new
        // window for the next try. Nulling the pointer also lets the check after the loop see a
        // failure of both tries.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    SDL_GL_SetSwapInterval(1);
}

Window::~Window() {
    // The context goes before the window it was made for, and video shuts down last.
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::pumpEvents() {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        Input::handleEvent(e);
        // The loop goes on after a quit, so Input still gets the events queued behind it.
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            width_ = e.window.data1;
            height_ = e.window.data2;
        }
    }
    return open;
}

void Window::clear(float r, float g, float b) {
    int w = 0, h = 0;
    // The viewport needs drawable pixels; width_ and height_ are in window units, which differ on
    // HiDPI screens.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

void Window::setIcon(const Picture& icon) {
    if (!window_ || icon.empty()) return;
    // Picture rows are top first in RGBA byte order, which is what SDL reads.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    // The surface borrows the picture's pixels, so freeing it below leaves them to the picture.
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

} // namespace engine::platform
