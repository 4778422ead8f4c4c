// The first-run region check against a real HTTP server on the loopback address.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "front_end_fixture.h"

namespace {

using front_test::FrontEndFixture;
using namespace std::chrono_literals;

/// An HTTP server on 127.0.0.1 with one path per kind of answer; counts the requests it sees.
class RegionServer {
public:
    // Paths are registered before the server listens, and the constructor returns only once it is
    // running, so a test can use url() straight away.
    RegionServer() {
        server_.Get("/kr", [this](const httplib::Request&, httplib::Response& r) { answer(r, R"({"countryCode":"KR","status":"success"})"); });
        server_.Get("/us", [this](const httplib::Request&, httplib::Response& r) { answer(r, R"({"countryCode":"US"})"); });
        server_.Get("/none", [this](const httplib::Request&, httplib::Response& r) { answer(r, R"({"status":"success"})"); });
        server_.Get("/number", [this](const httplib::Request&, httplib::Response& r) { answer(r, R"({"countryCode":82})"); });
        server_.Get("/notjson", [this](const httplib::Request&, httplib::Response& r) { answer(r, "KR"); });
        // The body names Korea although the status is an error. With an English locale the
        // agreement must stay hidden, which fails if the body is read in spite of the 503.
        server_.Get("/error", [this](const httplib::Request&, httplib::Response& r) {
            answer(r, R"({"countryCode":"KR"})");
            r.status = 503;
        });
        // Well-formed JSON that names Korea but runs past 200,000 characters. The cases below
        // expect it to be treated as a failed request, so its content must not count.
        server_.Get("/huge", [this](const httplib::Request&, httplib::Response& r) {
            answer(r, R"({"countryCode":"KR","padding":")" + std::string(200000, 'x') + R"("})");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& r) {
            for (int i = 0; i < 160 && !stopping_; ++i) std::this_thread::sleep_for(50ms);  // 8 s at most
            // Counted here, when the wait ends, and not when the request arrives. The late answer
            // names Korea, so a client that waited for it would show the agreement.
            answer(r, R"({"countryCode":"KR"})");
        });
        // Counts itself as well as the /kr request that follows, so one check through here adds 2
        // to requests().
        server_.Get("/redirect", [this](const httplib::Request&, httplib::Response& r) {
            ++requests_;
            r.set_redirect("/kr");
        });
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& r) {
            ++requests_;
            r.set_redirect("/loop");
        });
        // The system picks a free port and the call returns it, so the number is known before the
        // thread starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not started listening yet would leave it listening for good.
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~RegionServer() {
        // Set before stop(), so that a waiting /hang handler leaves its loop within 50 ms instead
        // of holding up the shutdown. The join comes last, since destroying a thread that is still
        // joinable ends the program.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

private:
    void answer(httplib::Response& r, const std::string& body) {
        ++requests_;
        r.set_content(body, "application/json");
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Handlers change this on the server's threads while the test reads it on its own, hence the
    // atomic; stopping_ crosses threads the other way.
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
};

/// A port nothing listens on: bound without listening, then closed.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks the system for any free one; getsockname() then writes the
    // chosen port back into this struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class LocaleBackend : public engine::AppBackend {
public:
    explicit LocaleBackend(std::string locale) : locale_(std::move(locale)) {}
    std::string platformName() const override { return "Linux"; }
    std::string systemLocale() const override { return locale_; }
    void openURL(const std::string&) override {}
    void applySleepTimeout(int) override {}

private:
    std::string locale_;
};

class RegionCheck : public FrontEndFixture {
protected:
    // Call it before openHome(), as the check starts with the home scene. The final 1 lets it
    // replace the empty value from SetUp().
    void useEndpoint(const std::string& url) { ::setenv(GeneralFunction::kRegionURLEnvironment, url.c_str(), 1); }
    void useLocale(const std::string& locale) { engine::AppServices::installBackend(std::make_unique<LocaleBackend>(locale)); }
    /// Runs frames until the check has ended (it is answered in real time, off the main thread).
    bool runCheckToItsEnd(std::chrono::seconds limit = 10s) {
        // Measured on the real steady clock, because the game's clock stands still and the answer
        // arrives in real time.
        const auto until = std::chrono::steady_clock::now() + limit;
        // Also ends when the instance is gone, so a closed engine does not keep the loop waiting.
        while (GeneralFunction::instance && GeneralFunction::instance->IsCheckingRegion()) {
            if (std::chrono::steady_clock::now() > until) return false;
            step();
            // Frames run much faster than real time here; the pause gives the request's thread
            // time to make progress.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // As a member it is built before SetUp() and destroyed after TearDown(), so the engine and its
    // request are gone before the server stops.
    RegionServer server_;
};

struct RegionCase {
    const char* name;
    const char* path;  // empty: a port nothing listens on
    const char* locale;
    bool agreementShown;
};

class RegionAnswers : public RegionCheck, public testing::WithParamInterface<RegionCase> {};

TEST_P(RegionAnswers, AskKoreaForTheAgreementAndNeverLeaveTheHomeScreenBlocked) {
    const RegionCase& c = GetParam();
    useLocale(c.locale);
    useEndpoint(*c.path ? server_.url(c.path) : "http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    openHome();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(runCheckToItsEnd());
    // Only a hang waits for the time-out: every other answer ends the check at once.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(isShown("GeneralFunction/AgreementWindow"), c.agreementShown);
    // Input must be released after every kind of answer, or the player would be stuck on the home
    // screen.
    EXPECT_FALSE(isShown("GeneralFunction/InputBlock"));
    // Showing the window, or finding that it is not needed, must not store a confirmation.
    EXPECT_FALSE(GameManager::AgreementConfirm());
    // One check is one request on the client's side, even where redirects make the server see
    // more.
    EXPECT_EQ(engine::Http::requestCount(), 1);
}

// Where the server gives a normal answer, the locale mostly points the other way: Korea is paired
// with an English device and the United States with a Korean one, so a result taken from the
// locale fails. An answer without a usable country means not Korea, with no fallback. Failed
// requests mostly come in pairs, one for each locale.
INSTANTIATE_TEST_SUITE_P(
    Answers, RegionAnswers,
    testing::Values(RegionCase{"Korea", "/kr", "en_US.UTF-8", true}, RegionCase{"UnitedStates", "/us", "ko_KR.UTF-8", false},
                    RegionCase{"NoMember", "/none", "ko_KR.UTF-8", false}, RegionCase{"NumberNotString", "/number", "en_US.UTF-8", false},
                    RegionCase{"NotJson", "/notjson", "ko_KR.UTF-8", false}, RegionCase{"RedirectedOnce", "/redirect", "en_US.UTF-8", true},
                    // A failed request falls back to the system language.
                    RegionCase{"ErrorStatusEnglish", "/error", "en_US.UTF-8", false},
                    RegionCase{"ErrorStatusKorean", "/error", "ko_KR.UTF-8", true},
                    RegionCase{"HugeAnswerEnglish", "/huge", "en_US.UTF-8", false},
                    RegionCase{"HugeAnswerKorean", "/huge", "ko_KR.UTF-8", true},
                    RegionCase{"RedirectLoop", "/loop", "en_US.UTF-8", false},
                    RegionCase{"RefusedEnglish", "", "en_US.UTF-8", false}, RegionCase{"RefusedKorean", "", "ko_KR.UTF-8", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegionCheck, AnEndpointThatHangsIsGivenUpAfterItsTimeOut) {
    useLocale("en_US.UTF-8");
    useEndpoint(server_.url("/hang"));
    openHome();
    // Input is blocked while the answer is outstanding, not just once the window shows.
    EXPECT_TRUE(isShown("GeneralFunction/InputBlock"));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(runCheckToItsEnd(9s));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The request began inside openHome(), a little before this measurement, so the wait seen here
    // may fall short of the full time-out; half a second allows for that.
    EXPECT_GE(waited, GeneralFunction::kRegionTimeoutSeconds - 0.5);
    EXPECT_FALSE(isShown("GeneralFunction/InputBlock"));
    EXPECT_FALSE(isShown("GeneralFunction/AgreementWindow"));
}

TEST_F(RegionCheck, WithTheAgreementGivenNoRequestIsSent) {
    useEndpoint(server_.url("/kr"));
    GameManager::SetAgreementConfirm(true);
    openHome();
    // The request would run in real time off the main thread, so frames alone might miss it:
    // frames, a real pause and more frames give it the chance to show up.
    step(30);
    std::this_thread::sleep_for(100ms);
    step(30);
    // Checked at both ends: the client started no request and the server received none.
    EXPECT_EQ(engine::Http::requestCount(), 0);
    EXPECT_EQ(server_.requests(), 0);
    EXPECT_FALSE(isShown("GeneralFunction/InputBlock"));
    EXPECT_FALSE(isShown("GeneralFunction/AgreementWindow"));
}

TEST_F(RegionCheck, OutsideKoreaTheCheckRunsAgainAtEveryHomeStart) {
    useEndpoint(server_.url("/us"));
    openHome();
    ASSERT_TRUE(runCheckToItsEnd());
    load(content::kGameSceneName);
    step();
    openHome();
    ASSERT_TRUE(runCheckToItsEnd());
    // One request for each home start: an answer from outside Korea is not remembered, unlike a
    // given agreement.
    EXPECT_EQ(server_.requests(), 2);
}

TEST_F(RegionCheck, TheAgreementConfirmsOnlyWithBothTogglesOnAndIsNeverAskedAgain) {
    useEndpoint(server_.url("/kr"));
    openHome();
    ASSERT_TRUE(runCheckToItsEnd());
    ASSERT_TRUE(isShown("GeneralFunction/AgreementWindow"));
    Agreement& window = *GeneralFunction::instance->AgreementWindow.get();
    const std::string panel = "GeneralFunction/AgreementWindow/Panel/";
    EXPECT_FALSE(window.ConfirmButton->interactable);
    EXPECT_EQ(window.ButtonLabel->color, window.ConfirmButton->disabledColor);
    // The window takes every press: the home screen below is out of reach.
    ASSERT_TRUE(click("Canvas/SettingButton"));
    // click() only reports that the button was active, so the panel staying hidden is what shows
    // that the window took the press.
    EXPECT_FALSE(isShown("Canvas/SettingUI/UIParent"));
    ASSERT_TRUE(click(panel + "TermToggleRow/TermToggle"));
    EXPECT_FALSE(window.ConfirmButton->interactable);
    // One toggle is on and the button is still disabled, so this press must leave the window open.
    ASSERT_TRUE(click(panel + "ConfirmButton"));
    EXPECT_TRUE(isShown("GeneralFunction/AgreementWindow"));
    ASSERT_TRUE(click(panel + "PersonalInfoToggleRow/PersonalInfoToggle"));
    EXPECT_TRUE(window.ConfirmButton->interactable);
    EXPECT_EQ(window.ButtonLabel->color, window.ConfirmButton->normalColor);
    ASSERT_TRUE(click(panel + "TermToggleRow/TermToggle"));
    // Switching a toggle off again takes the permission back; the button follows both toggles at
    // all times, not just the first time both are on.
    EXPECT_FALSE(window.ConfirmButton->interactable);
    ASSERT_TRUE(click(panel + "TermToggleRow/TermToggle"));
    ASSERT_TRUE(click(panel + "ConfirmButton"));
    EXPECT_FALSE(isShown("GeneralFunction/AgreementWindow"));
    EXPECT_EQ(engine::Preferences::GetInt(GameManager::AgreementConfirmKey), 1);
    load(content::kGameSceneName);
    step();
    openHome();
    step(10);
    // Still the single request from the first start: the stored agreement keeps the second home
    // start from asking.
    EXPECT_EQ(server_.requests(), 1);
}

TEST_F(RegionCheck, AProgramThatQuitsMidRequestEndsCleanly) {
    useEndpoint(server_.url("/hang"));
    openHome();
    step(5);
    ASSERT_TRUE(GeneralFunction::instance->IsCheckingRegion());
    // Gives the request up to one second of real time, 100 pauses of 10 ms, to get under way
    // before the program quits.
    for (int i = 0; i < 100 && server_.requests() == 0; ++i) std::this_thread::sleep_for(10ms);
    const auto started = std::chrono::steady_clock::now();
    // Destroys the engine in the middle of the check; TearDown() later resets a pointer that is
    // already empty.
    quitNow();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(took, GeneralFunction::kRegionTimeoutSeconds);  // cancelled, not waited out
    EXPECT_EQ(GeneralFunction::instance.get(), nullptr);
}

}  // namespace

namespace {

struct AnswerCase {
    const char* body;
    bool korea;
};

// Tests the parsing alone, with no engine, server or scene.
class RegionAnswerBodies : public testing::TestWithParam<AnswerCase> {};

TEST_P(RegionAnswerBodies, CountAsKoreaOnlyForTheStringMemberKR) {
    EXPECT_EQ(GeneralFunction::IsKoreanRegionAnswer(GetParam().body), GetParam().korea) << GetParam().body;
}

// The false cases are near misses: KR under another member, inside an array, in lower case, or
// with no object around it. The body without its closing brace contains the right text but is not
// valid JSON, so a plain text search would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(Bodies, RegionAnswerBodies,
                         testing::Values(AnswerCase{R"({"countryCode":"KR"})", true},
                                         AnswerCase{R"({"status":"success","countryCode":"KR","query":"1.2.3.4"})", true},
                                         AnswerCase{R"({"countryCode":"US","country":"KR"})", false},
                                         AnswerCase{R"({"countryCode":["KR"]})", false}, AnswerCase{R"({"countryCode":"kr"})", false},
                                         AnswerCase{R"(["KR"])", false}, AnswerCase{R"("KR")", false},
                                         AnswerCase{R"({"countryCode":"KR")", false}, AnswerCase{"", false},
                                         AnswerCase{R"({"countryCode":null})", false}));

}  // namespace
