/*
 * Turns one SDL event at a time into calls on the engine's input queue. Mouse and finger positions
 * pass through the window's OutputFit into logical units, while keys and text carry no position.
 * Two pieces of state last between events: the finger being followed and the number of mouse
 * buttons held. They decide whether a later finger event or button release belongs to a press that
 * was reported from here.
 */
#include "platform/backends/sdl/input_translator.h"

#include "platform/engine/input.h"

namespace platform::sdl {
namespace {

// None makes handle drop the key, while Other, given to keys without a case here, still reaches
// the input.
KeyCode keyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_AC_HOME:
            return KeyCode::Home;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_UNKNOWN:
            return KeyCode::None;
        default:
            return KeyCode::Other;
    }
}

int buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

void InputTranslator::handle(const SDL_Event& e, Input& input, const OutputFit& window, float windowWidth,
                             float windowHeight) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = buttonOf(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) return;
            Vec2 p = window.toLogical({float(e.button.x), float(e.button.y)});
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down) ++buttonsDown_;
            if (!down) {
                // The count covers the mapped buttons together: left and right pressed make 2, two
                // releases bring it to 0, and a third is dropped, so it never goes negative.
                if (buttonsDown_ == 0) return;  // pressed before the window had the mouse
                --buttonsDown_;
            }
            input.queueMouseButton(button, down, p);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            input.queueMouseMove(window.toLogical({float(e.motion.x), float(e.motion.y)}));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so 0.5 across a window 800
            // wide becomes 400 before the mapping to logical units.
            Vec2 p = window.toLogical({e.tfinger.x * windowWidth, e.tfinger.y * windowHeight});
            if (e.type == SDL_FINGERDOWN) {
                if (finger_) return;
                finger_ = e.tfinger.fingerId;
                input.queueTouch(0, TouchPhase::Began, p);
                return;
            }
            // A second finger that landed meanwhile stays ignored even after the first one lifts,
            // because only a new press sets finger_.
            if (!finger_ || *finger_ != e.tfinger.fingerId) return;
            bool up = e.type == SDL_FINGERUP;
            input.queueTouch(0, up ? TouchPhase::Ended : TouchPhase::Moved, p);
            if (up) finger_.reset();
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode key = keyOf(e.key.keysym.sym);
            // Backspace repeats as it is held, as it does in any text field.
            if (key == KeyCode::None || (e.type == SDL_KEYDOWN && e.key.repeat && key != KeyCode::Backspace))
                return;
            input.queueKey(key, e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_TEXTINPUT:
            input.queueText(e.text.text);
            return;
        default:
            return;
    }
}

}  // namespace platform::sdl
