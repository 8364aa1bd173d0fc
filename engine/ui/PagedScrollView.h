// A horizontal pager (a banner): pages side by side in a content node, each as wide as the
// viewport (this node's rectangle), the content moved so that one page fills the viewport.
//
// The viewport clips its pages (the pager gives its node a RectMask when it has none), so pages
// out of view stay active and their routines keep running; touches outside the viewport miss
// them. The pager sets the x of each page's anchored position (page i at i
// page widths from the content's origin) and the x of the content's; the y are left alone.
//
// Swiping: the content follows the finger; on release it slides to the next or previous page
// when dragged more than a fifth of a page or flicked, else back. The ends stop the finger
// unless wrap is on, when the first page follows the last. Buttons on the pages still get taps:
// a press only becomes a drag (and lets go of the button) once the finger has moved a little.
//
// Layout fields: "content" (node; default: the first child), "pages" (nodes, children of the
// content; default: every child of the content, in sibling order), "page_width" (default: the
// viewport's width), "wrap", "slide_time" (seconds).
#pragma once

#include "engine/tween/NodeRef.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/PointerHandler.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

class PagedScrollView : public PointerHandler {
public:
    static constexpr float kSlideSeconds = 0.3f;   // real time, so a paused game still pages
    static constexpr float kSnapFraction = 0.2f;   // of a page: a longer drag turns the page
    static constexpr float kFlickSpeed = 1.0f;     // page widths per second: a faster release turns it
    static constexpr float kFlickWindow = 0.1f;    // seconds of finger movement the release speed is taken over

    // Runs once each time the current page changes (a swipe released, or change_page), with the
    // new page, when the slide towards it begins.
    std::function<void(int)> on_page_changed;

    ~PagedScrollView() override;

    int page_count() const;
    // The page shown, or the one the view is sliding to. A drag changes it only when released.
    int current_page() const;
    // Without wrap an index past the ends is clamped to the first or last page; with wrap it
    // counts round, and the view slides the short way. Ends a drag in progress.
    void change_page(int index, bool animate = true);
    void next_page(bool animate = true) { change_page(current_page() + 1, animate); }
    void previous_page(bool animate = true) { change_page(current_page() - 1, animate); }

    Node* content() const { return m_content.get(); }
    void set_content(Node* content);
    // The pages in order; empty: every child of the content.
    void set_pages(const std::vector<Node*>& pages);
    std::vector<Node*> pages() const;

    // The set page width, or the viewport's width when none is set (0).
    float page_width() const;
    void set_page_width(float width);
    bool wrap() const { return m_wrap; }
    void set_wrap(bool on);
    float slide_duration() const { return m_slide_seconds; }
    void set_slide_duration(float seconds);

    bool is_dragging() const { return m_dragging; }
    bool is_sliding() const { return m_slide.is_active(); }
    // Where the view is, in pages: 1.5 shows half of the second page and half of the third.
    float scroll_position() const { return m_scroll; }

    // Places the content and the pages again (after the viewport was resized or pages added).
    void refresh_layout() { place(); }

    bool handles(PointerEventType type) const override;
    bool hit_by_rect() const override { return true; }
    void handle_pointer_event(PointerEventType type, const PointerEvent& event) override;

    void load_fields(FieldReader& fields) override;
    void on_created() override;
    void on_start() override;
    void on_destroyed() override;

private:
    struct Sample {
        double time;
        float x;
    };

    bool wrapping(int count) const { return m_wrap && count >= 2; }
    void ensure_placed();
    void place();
    void go_to(float scroll, int index, bool animate);
    void settle();
    float local_x(Vec2 canvas_point) const;
    void add_sample(float x);
    float release_speed() const; // page widths per second towards the next page
    void begin_drag(const PointerEvent& event);
    void drag(const PointerEvent& event);
    void end_drag(const PointerEvent& event);

    NodeRef m_content;
    std::vector<NodeRef> m_pages; // empty: the content's children
    float m_page_width = 0.0f;
    float m_slide_seconds = kSlideSeconds;
    bool m_wrap = false;

    bool m_placed = false;
    float m_content_origin_x = 0.0f;
    float m_scroll = 0.0f;
    int m_current = 0;
    TweenHandle m_slide;

    bool m_dragging = false;
    float m_drag_start_scroll = 0.0f;
    float m_drag_press_x = 0.0f;
    std::vector<Sample> m_samples;
};

} // namespace engine
