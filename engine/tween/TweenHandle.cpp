/*
 * Forwards each call on a handle to its tween while that tween still lives. The public methods
 * first ask live() for a shared pointer and hold it for the length of the call; nothing is kept
 * between calls, so a tween that has ended turns the next call into a no-op.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/Tween.h"

namespace engine {

// lock() can still succeed for a killed tween, since the manager keeps it listed until its next
// sweep; the is_active() test hides it in that gap.
std::shared_ptr<Tween> TweenHandle::live() const {
    auto t = m_tween.lock();
    return t && t->is_active() ? t : nullptr;
}

bool TweenHandle::is_active() const { return live() != nullptr; }

bool TweenHandle::is_playing() const {
    auto t = live();
    return t && t->is_playing();
}

bool TweenHandle::is_complete() const {
    auto t = live();
    return t && t->is_complete();
}

void TweenHandle::play() {
    if (auto t = live())
        t->play();
}

void TweenHandle::pause() {
    if (auto t = live())
        t->pause();
}

bool TweenHandle::restart(bool include_delay) {
    auto t = live();
    return t && t->restart(include_delay);
}

void TweenHandle::complete() {
    if (auto t = live())
        t->complete();
}

void TweenHandle::kill(bool complete) {
    if (auto t = live())
        t->kill(complete);
}

// Returns the handle even when the tween is gone, so a chain of setters can run on an empty
// handle.
TweenHandle& TweenHandle::set_ease(Ease ease) {
    if (auto t = live())
        t->set_ease(ease);
    return *this;
}

TweenHandle& TweenHandle::set_delay(float seconds) {
    if (auto t = live())
        t->set_delay(seconds);
    return *this;
}

TweenHandle& TweenHandle::set_loops(int loops, LoopType type) {
    if (auto t = live())
        t->set_loops(loops, type);
    return *this;
}

TweenHandle& TweenHandle::set_unscaled_time(bool on) {
    if (auto t = live())
        t->set_unscaled_time(on);
    return *this;
}

TweenHandle& TweenHandle::set_auto_kill(bool on) {
    if (auto t = live())
        t->set_auto_kill(on);
    return *this;
}

TweenHandle& TweenHandle::set_on_complete(std::function<void()> fn) {
    if (auto t = live())
        t->set_on_complete(std::move(fn));
    return *this;
}

float TweenHandle::elapsed() const {
    auto t = live();
    return t ? t->elapsed() : 0.0f;
}

} // namespace engine
