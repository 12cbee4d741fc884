#include "engine/render/sdl_window_output.h"

#include "engine/core/debug.h"
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<SdlWindowOutput> SdlWindowOutput::Create(int designWidth, int designHeight, bool fullscreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("No window could be opened: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlWindowOutput> out(new SdlWindowOutput());
  out->designHeight_ = designHeight;
  out->window_ = SDL_CreateWindow("Vantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, designWidth * 2 / 3,
                                  designHeight * 2 / 3, SDL_WINDOW_RESIZABLE);
  if (!out->window_) {
    Debug::LogError(std::string("No window could be opened: ") + SDL_GetError());
    return nullptr;
  }
  out->renderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!out->renderer_) out->renderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!out->renderer_) {
    Debug::LogError(std::string("No renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  out->painter_ = std::make_unique<SdlPainter>(out->renderer_, designWidth, designHeight);
  if (fullscreen) out->SetFullscreen(true);
  return out;
}

SdlWindowOutput::~SdlWindowOutput() {
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindowOutput::Present() { SDL_RenderPresent(renderer_); }

void SdlWindowOutput::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void SdlWindowOutput::PollEvents(InputState& input, bool& quit) {
  SDL_Event e;
  // With a logical size set, SDL reports mouse positions in design pixels (y down).
  const auto screen = [this](int x, int y) { return Vector2(static_cast<float>(x), static_cast<float>(designHeight_ - y)); };
  while (SDL_PollEvent(&e)) {
    InputEvent event{};
    switch (e.type) {
      case SDL_QUIT: quit = true; continue;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) continue;
        event.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.key = KeyName(e.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        event.button = MouseButton(e.button.button);
        event.screen = screen(e.button.x, e.button.y);
        event.hasPosition = true;
        break;
      case SDL_MOUSEMOTION:
        event.kind = InputEvent::Kind::PointerMove;
        event.screen = screen(e.motion.x, e.motion.y);
        event.hasPosition = true;
        break;
      case SDL_TEXTINPUT:
        event.kind = InputEvent::Kind::Text;
        event.text = e.text.text;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Reset();
        continue;
      default: continue;
    }
    input.Queue(std::move(event));
  }
}

}  // namespace engine
