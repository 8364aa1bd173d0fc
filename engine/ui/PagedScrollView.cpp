/*
 * Keeps the view's place as m_scroll, counted in pages, and has place() turn it into anchored
 * positions for the content and the pages. Pointer events pass through begin_drag, drag and
 * end_drag, which move m_scroll with the finger; end_drag and change_page then choose a page and
 * call go_to, which slides there or settles at once. m_current already names the target while a
 * slide runs. The first place() records the content's origin, so the moves start with
 * ensure_placed.
 */
#include "engine/ui/PagedScrollView.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The % operator keeps the sign of the index, so negative results are lifted: with 5 pages, -1
// becomes 4 and 7 becomes 2. count must not be zero.
int wrap_index(int index, int count) {
    int r = index % count;
    return r < 0 ? r + count : r;
}

} // namespace

// The slide's callbacks hold a bare this, so the tween must not outlive the pager.
PagedScrollView::~PagedScrollView() { m_slide.kill(); }

// An explicit list wins over the content's children. References that no longer yield a node are
// skipped, so later pages move down an index; if none yields one the result is empty, without
// falling back to the children.
std::vector<Node*> PagedScrollView::pages() const {
    std::vector<Node*> out;
    if (!m_pages.empty()) {
        for (auto& ref : m_pages)
            if (Node* page = ref.get())
                out.push_back(page);
    } else if (Node* content = m_content.get()) {
        for (auto& child : content->children())
            out.push_back(child.get());
    }
    return out;
}

int PagedScrollView::page_count() const { return static_cast<int>(pages().size()); }

// Clamped on reading because pages may have gone since m_current was set.
int PagedScrollView::current_page() const {
    int count = page_count();
    return count == 0 ? 0 : std::clamp(m_current, 0, count - 1);
}

float PagedScrollView::page_width() const {
    if (m_page_width > 0.0f)
        return m_page_width;
    return node() ? node()->rect_size().x : 0.0f;
}

void PagedScrollView::set_content(Node* content) {
    m_content = NodeRef(content);
    // Makes place() take the new content's own x as the origin instead of keeping the old
    // content's.
    m_placed = false;
    if (content)
        place();
}

void PagedScrollView::set_pages(const std::vector<Node*>& pages) {
    m_pages.clear();
    for (Node* page : pages)
        if (page)
            m_pages.emplace_back(page);
    if (m_placed)
        place();
}

void PagedScrollView::set_page_width(float width) {
    m_page_width = std::max(0.0f, width);
    if (m_placed)
        place();
}

void PagedScrollView::set_wrap(bool on) {
    m_wrap = on;
    // At rest the view returns to the page's own place. A drag or slide is left alone, because its
    // end settles the position anyway.
    if (!m_dragging && !is_sliding())
        m_scroll = static_cast<float>(current_page());
    if (m_placed)
        place();
}

void PagedScrollView::set_slide_duration(float seconds) { m_slide_seconds = std::max(0.0f, seconds); }

void PagedScrollView::ensure_placed() {
    if (!m_placed)
        place();
}

void PagedScrollView::place() {
    Node* content = m_content.get();
    if (!content)
        return;
    // The origin is read once only. After that the content's x already includes the scroll, and
    // reading it again would add the offset a second time.
    if (!m_placed) {
        m_content_origin_x = content->anchored_position().x;
        m_placed = true;
    }
    const float width = page_width();
    const auto list = pages();
    const int count = static_cast<int>(list.size());
    // With an origin of 0 and pages 400 wide, a scroll of 1.5 puts the content at x = -600.
    content->set_anchored_position({m_content_origin_x - m_scroll * width, content->anchored_position().y});
    for (int i = 0; i < count; ++i) {
        float slot = static_cast<float>(i);
        if (wrapping(count)) {
            // Each page goes to its copy nearest the view (ahead of it on a tie), so the first
            // page can follow the last.
            float n = static_cast<float>(count);
            // With 3 pages and the view at 2, page 0 gives ceil((0 - 2 - 1.5) / 3) = -1, so its
            // slot becomes 3, just after the last page.
            slot -= n * std::ceil((slot - m_scroll - n * 0.5f) / n);
        }
        Node* page = list[static_cast<std::size_t>(i)];
        page->set_anchored_position({slot * width, page->anchored_position().y});
    }
}

void PagedScrollView::change_page(int index, bool animate) {
    ensure_placed();
    const int count = page_count();
    if (count == 0)
        return;
    m_dragging = false; // the finger lets go of the view; its further moves are ignored
    if (!wrapping(count)) {
        int target = std::clamp(index, 0, count - 1);
        go_to(static_cast<float>(target), target, animate);
        return;
    }
    const int target = wrap_index(index, count);
    // The copy of the target nearest the view, forwards on a tie.
    const float n = static_cast<float>(count);
    // below is the last copy of the target at or before the view, above the next one. With 5
    // pages, going from 4 to page 0 gives 0 and 5; 5 is nearer, so the view moves one page forward
    // instead of four back.
    float below = static_cast<float>(target) + n * std::floor((m_scroll - static_cast<float>(target)) / n);
    float above = below + n;
    go_to(m_scroll - below < above - m_scroll ? below : above, target, animate);
}

void PagedScrollView::go_to(float scroll, int index, bool animate) {
    // Two slides running at once would both write m_scroll.
    m_slide.kill();
    const int old = m_current;
    // Set before moving, since settle() reads it and current_page() should name the target during
    // the slide.
    m_current = index;
    Scene* scene = Scene::current();
    if (animate && scene && m_slide_seconds > 0.0f && scroll != m_scroll) {
        ValueDef def;
        def.from = m_scroll;
        def.to = scroll;
        def.duration = m_slide_seconds;
        def.ease = Ease::OutCubic;
        def.unscaled_time = true;
        def.owner = node();
        def.setter = [this](float s) {
            m_scroll = s;
            place();
        };
        def.on_complete = [this] { settle(); };
        m_slide = TweenManager::of(*scene).create(def);
    } else {
        settle();
    }
    // Comes last, when the slide or the final position is already in place, so the callback may
    // itself call change_page.
    if (old != index && on_page_changed)
        on_page_changed(index);
}

// After a slide from 4 to 5 among 5 pages, m_current is 0 and m_scroll drops from 5 to 0. place()
// moves content and pages back together, so the picture stays the same.
void PagedScrollView::settle() {
    // Exactly on the page; with wrap a copy past the ends is the same page at its own place.
    m_scroll = static_cast<float>(m_current);
    place();
}

// Measured in the viewport's space, not the content's: the content moves with the finger, and its
// motion would feed back into the reading.
float PagedScrollView::local_x(Vec2 canvas_point) const { return screen_point_to_local(node(), canvas_point).x; }

// Old samples are dropped before the new one goes in. A finger that rests longer than kFlickWindow
// without events therefore leaves a single sample on release, which counts as no speed.
void PagedScrollView::add_sample(float x) {
    const double now = Time::instance().unscaled_time();
    std::erase_if(m_samples, [now](const Sample& s) { return s.time < now - kFlickWindow; });
    m_samples.push_back({now, x});
}

// Average speed between the oldest and newest sample kept. Moving 40 units left in 0.05 s with
// pages 400 wide gives 800 / 400 = 2 pages per second.
float PagedScrollView::release_speed() const {
    const float width = page_width();
    if (m_samples.size() < 2 || width <= 0.0f)
        return 0.0f;
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    const double dt = last.time - first.time;
    if (dt <= 1e-4)
        return 0.0f;
    // The finger moving left brings the next page in.
    return static_cast<float>(-(last.x - first.x) / dt) / width;
}

void PagedScrollView::begin_drag(const PointerEvent& event) {
    ensure_placed();
    const int count = page_count();
    if (count == 0 || page_width() <= 0.0f)
        return;
    // Caught mid-slide: the finger takes the view over from where it is.
    m_slide.kill();
    if (wrapping(count)) {
        float n = static_cast<float>(count);
        // Brings the scroll into the range from -0.5 up to n - 0.5 by whole rounds: 4.7 with 5
        // pages becomes -0.3. place() shifts the pages by the same round, so nothing jumps.
        m_scroll -= n * std::floor((m_scroll + 0.5f) / n);
        place();
    }
    m_dragging = true;
    m_drag_start_scroll = m_scroll;
    // Measured from the press, not from this event, so the distance covered before the drag began
    // counts too.
    m_drag_press_x = local_x(event.press_canvas_position);
    m_samples.clear();
    add_sample(local_x(event.canvas_position));
    drag(event);
}

void PagedScrollView::drag(const PointerEvent& event) {
    if (!m_dragging)
        return;
    const float width = page_width();
    const int count = page_count();
    if (count == 0 || width <= 0.0f)
        return;
    const float x = local_x(event.canvas_position);
    // Worked out from the start of the drag each time, so rounding errors do not add up. A finger
    // 100 units left of the press, with pages 400 wide, takes the view from 1 to 1.25.
    float scroll = m_drag_start_scroll - (x - m_drag_press_x) / width;
    if (!wrapping(count))
        scroll = std::clamp(scroll, 0.0f, static_cast<float>(count - 1));
    m_scroll = scroll;
    add_sample(x);
    place();
}

void PagedScrollView::end_drag(const PointerEvent& event) {
    if (!m_dragging)
        return;
    drag(event);
    m_dragging = false;
    const int count = page_count();
    if (count == 0)
        return;

    const float s = m_scroll;
    const float moved = s - m_drag_start_scroll;
    const float speed = release_speed();
    float target;
    // A flick counts only when its direction agrees with the drag; otherwise the distance decides.
    // Starting from page 1, a slow release at 1.25 goes on to 2 and one at 1.1 goes back to 1,
    // while a fast one at 1.1 still reaches 2.
    if (moved > 0.0f && speed >= kFlickSpeed)
        target = std::floor(s) + 1.0f;
    else if (moved < 0.0f && speed <= -kFlickSpeed)
        target = std::ceil(s) - 1.0f;
    else if (moved > 0.0f)
        target = std::floor(s) + (s - std::floor(s) >= kSnapFraction ? 1.0f : 0.0f);
    else if (moved < 0.0f)
        target = std::ceil(s) - (std::ceil(s) - s >= kSnapFraction ? 1.0f : 0.0f);
    else
        target = std::round(s);

    // The scroll target stays unwrapped while the index wraps. With 5 pages a target of 5 means
    // page 0, reached by sliding forward, and settle() then brings the scroll back to 0.
    if (wrapping(count)) {
        go_to(target, wrap_index(static_cast<int>(target), count), true);
    } else {
        // A flick that ends on the last page, say 4, aims at 5 and is held at 4.
        int index = std::clamp(static_cast<int>(target), 0, count - 1);
        go_to(static_cast<float>(index), index, true);
    }
}

bool PagedScrollView::handles(PointerEventType type) const {
    return type == PointerEventType::BeginDrag || type == PointerEventType::Drag || type == PointerEventType::EndDrag;
}

void PagedScrollView::handle_pointer_event(PointerEventType type, const PointerEvent& event) {
    switch (type) {
    case PointerEventType::BeginDrag: begin_drag(event); break;
    case PointerEventType::Drag: drag(event); break;
    case PointerEventType::EndDrag: end_drag(event); break;
    default: break;
    }
}

void PagedScrollView::load_fields(FieldReader& fields) {
    // Read before "pages", whose check compares each page's parent with this node.
    if (fields.has("content"))
        m_content = NodeRef(fields.get_node("content"));
    if (fields.has("pages")) {
        Node* content = m_content.get();
        m_pages.clear();
        for (Node* page : fields.get_node_list("pages")) {
            if (!page)
                continue;
            // Only reported: the page joins the list all the same. Without a content the check is
            // skipped.
            if (content && page->parent() != content)
                fields.report("pages", "'" + page->name() + "' is not a child of the content '" + content->name() + "'");
            m_pages.emplace_back(page);
        }
    }
    if (fields.has("page_width")) {
        float width = fields.get_float("page_width", 0.0f);
        if (width < 0.0f)
            fields.report("page_width", "must not be negative (0 or absent: the viewport's width)");
        else
            m_page_width = width;
    }
    m_wrap = fields.get_bool("wrap", m_wrap);
    if (fields.has("slide_time")) {
        float seconds = fields.get_float("slide_time", m_slide_seconds);
        if (seconds < 0.0f)
            fields.report("slide_time", "must not be negative");
        else
            m_slide_seconds = seconds;
    }
}

void PagedScrollView::on_created() {
    if (!node()->get_component<RectMask>())
        node()->add_component<RectMask>();
    if (!m_content && node() && node()->child_count() > 0)
        m_content = NodeRef(node()->child(0));
}

void PagedScrollView::on_start() {
    // Tried again because the node may have gained its first child after on_created.
    if (!m_content && node()->child_count() > 0)
        m_content = NodeRef(node()->child(0));
    if (!m_content) {
        log_warning("PagedScrollView on '{}' has no content: set its \"content\" or give it a child holding the pages",
                    node()->name());
        return;
    }
    // Laid out again now that the viewport sits in its final parent and has its real width.
    place();
}

void PagedScrollView::on_destroyed() {
    m_slide.kill();
}

} // namespace engine
