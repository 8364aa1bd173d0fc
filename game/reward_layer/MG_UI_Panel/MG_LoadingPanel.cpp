/*
 * Fills the loading bar in one routine while a second one waits for the store-review answer. The
 * two meet in the stored PackB flag: GetStoreReview sets it through MG_Manager, and StartLoading
 * polls it every frame, then shows the notice and speeds up. FinishLoading sets loadEnd, stops the
 * probe, opens the menu and destroys the node. The bar never waits for the probe, so a slow or
 * failed request cannot hold loading up.
 */
#include "reward_layer/MG_UI_Panel/MG_LoadingPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_Pop_FlyReward.h"

#include <algorithm>
#include <string>

namespace VevozuVuzeve::UI {

namespace {

constexpr float kShineDegreesPerSecond = 30;
// The expected answer is 21 bytes; anything much longer is not it and need not be kept.
constexpr std::size_t kMaxAnswerBytes = 4096;

std::string LoadingText(int progress) {
    // Progress runs from 0 to 1000, and the integer division drops the remainder: 437 shows as
    // 43%, and 100% appears at 1000 exactly.
    return "Loading..." + std::to_string(progress / 10) + "%";
}

} // namespace

void MG_LoadingPanel::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, text_loading);
    READ_FIELD(fields, text_notice);
    READ_FIELD(fields, slider_loading);
    READ_FIELD(fields, trans_shine);
}

void MG_LoadingPanel::on_start() {
    SetBar(0);
    if (text_loading)
        text_loading->set_text(LoadingText(0));
    if (text_notice)
        text_notice->set_text("");
    start_routine(StartLoading());
}

// Uses unscaled time, so the light keeps its pace whatever the game's time scale is.
void MG_LoadingPanel::on_update(float) {
    if (trans_shine)
        trans_shine->set_local_rotation(trans_shine->local_rotation() -
                                        kShineDegreesPerSecond * engine::time().unscaled_delta_time());
}

void MG_LoadingPanel::on_destroyed() {
    // Destroying the client cancels the probe: no answer can reach a screen that is gone.
    m_http.reset();
}

bool MG_LoadingPanel::PackB() {
    return MG_Manager::Instance ? MG_Manager::Instance->Get_Save_PackB() : Save::MG_SaveManager::PackB();
}

float MG_LoadingPanel::BarValue() const {
    // Without a bar in the layout the count itself decides, so loading still ends.
    return slider_loading ? slider_loading->value() : progress * 0.001f;
}

void MG_LoadingPanel::SetBar(float value) {
    if (slider_loading)
        slider_loading->set_value(value);
}

engine::Routine MG_LoadingPanel::StartLoading() {
    noticeContent = std::string(str_notice);
    // An empty handle tells FinishLoading that no probe was started, which is the case when B mode
    // was already on.
    getCor = {};
    if (!PackB())
        getCor = start_routine(GetStoreReview());
    else
        engine::log_info("Probe MG_LoadingPanel : B mode is already on; no store-review request is sent.");
    maxWaitTime = 5;
    hasB = false;
    progress = 0;
    speed = 1;
    co_await engine::next_frame();

    while (true) {
        // Tested before the bar moves, so the full bar stays up for one frame before the panel
        // goes. The float product 1000 * 0.001f rounds to 1, so the last step does reach the
        // limit.
        if (BarValue() >= 1) {
            FinishLoading();
            co_return;
        }
        progress = std::clamp(progress + speed, 0, 1000);
        SetBar(progress * 0.001f);
        if (text_loading)
            text_loading->set_text(LoadingText(progress));
        // Runs once, also when B mode was on from the start. At 10 units per frame the bar needs
        // about 100 frames. This must stay above the wait check: when B mode arrives after the
        // wait has run out, the speed set here is overwritten with 50 in the same pass.
        if (!hasB && PackB()) {
            hasB = true;
            if (text_notice)
                text_notice->set_text(noticeContent);
            speed = 10;
        }
        // Once the wait is over the bar hurries, B mode or not.
        maxWaitTime -= engine::time().unscaled_delta_time();
        if (maxWaitTime <= 0)
            speed = 50;
        co_await engine::next_frame();
    }
}

engine::Routine MG_LoadingPanel::GetStoreReview() {
    const std::string& url = engine::settings().get_string(StoreReviewUrlSetting);
    if (url.empty()) {
        engine::log_info("Probe MG_LoadingPanel : no store-review address is set; B mode stays off for this run.");
        co_return;
    }
    engine::Scene* scene = engine::Scene::current();
    if (!scene) {
        engine::log_error("Probe MG_LoadingPanel Error : no running scene to deliver the answer; no request is sent.");
        co_return;
    }
    if (!m_http)
        m_http = std::make_unique<engine::HttpClient>(*scene);

    engine::HttpRequest request;
    request.url = url;
    request.max_body_bytes = kMaxAnswerBytes;
    // An answer left from an earlier request would end the wait below at once.
    m_answer.reset();
    engine::log_info("Probe MG_LoadingPanel : asking {} for the store review.", engine::url_for_log(url));
    // The callback just stores a copy of the result; the decision is made in this routine once it
    // resumes. The handle is kept so that FinishLoading can cancel the request.
    webRequest = m_http->get(std::move(request), [this](const engine::HttpResult& result) { m_answer = result; });
    co_await engine::wait_until([this] { return m_answer.has_value(); });

    const engine::HttpResult& answer = *m_answer;
    // The checks go from no answer, to a wrong status or body, to an answer that came too late.
    // PackB is stored in the last branch alone, so every failure leaves the mode as it was.
    if (!answer.ok()) {
        engine::log_info("Probe MG_LoadingPanel : no store-review answer ({}: {}); B mode stays off for this run.",
                         engine::to_string(answer.error), answer.message);
    } else if (answer.status != 200 || answer.body != str_storeReviewTrue) {
        engine::log_info("Probe MG_LoadingPanel : the store review answered {} with a {}-byte body that does not "
                         "switch B mode on; B mode stays off for this run.",
                         answer.status, answer.body.size());
    } else if (!MG_Manager::Instance || MG_Manager::Instance->loadEnd) {
        engine::log_info("Probe MG_LoadingPanel : the store review allowed B mode after loading had ended; B mode "
                         "stays off for this run.");
    } else {
        engine::log_info("Probe MG_LoadingPanel : the store review allows B mode; PackB is stored.");
        MG_Manager::Instance->Set_Save_isPackB();
    }
}

void MG_LoadingPanel::FinishLoading() {
    MG_Manager* manager = MG_Manager::Instance;
    if (manager) {
        // Set before the menu is requested; GetStoreReview checks it and leaves PackB alone once
        // loading has ended.
        manager->loadEnd = true;
        if (manager->MG_Fly)
            manager->MG_Fly->Init();
    }
    // True for a finished probe as well as a running one; is_running decides just whether the log
    // line is written.
    if (getCor.valid()) {
        if (getCor.is_running())
            engine::log_info("Probe MG_LoadingPanel : loading ended before the store review answered; B mode stays "
                             "off for this run.");
        stop_routine(getCor);
        webRequest.cancel();
    }
    if (manager)
        manager->ShowMenuPanel();
    else
        engine::log_error("Load MG_LoadingPanel Error : no MG_Manager in the scene; the menu cannot be shown.");
    // Kept last, because the steps above still use this panel's members.
    node()->destroy();
}

} // namespace VevozuVuzeve::UI
