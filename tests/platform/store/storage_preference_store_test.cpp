// The preference store over a browser-like key-value storage: values survive a reopen, a storage
// that refuses writes is reported once while play goes on in memory, and it catches up later.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/core/log.h"
#include "platform/store/storage_preference_store.h"

using namespace engine;

namespace {

/// What the browser keeps: shared by every store opened over it, like a page's localStorage
/// across reloads. Can be told to refuse writes (full) or to be missing altogether.
struct FakeBrowserStorage {
    std::map<std::string, std::string> items;
    bool full = false;
    bool switchedOff = false;
    int writes = 0;
    /// Writes and removes left before the page goes away (the rest never happen); -1 for no end.
    int changesLeft = -1;
    /// Takes one change, or tells that the page is gone.
    bool takeChange() {
        if (changesLeft == 0) return false;
        if (changesLeft > 0) --changesLeft;
        return true;
    }
};

class FakeStorage final : public KeyValueStorage {
public:
    explicit FakeStorage(FakeBrowserStorage& backing) : backing_(backing) {}
    bool available(std::string& reason) const override {
        if (backing_.switchedOff) reason = "SecurityError: storage is switched off";
        return !backing_.switchedOff;
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> keys;
        for (const auto& [key, value] : backing_.items) keys.push_back(key);
        return keys;
    }
    std::optional<std::string> read(const std::string& key) const override {
        auto it = backing_.items.find(key);
        if (it == backing_.items.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& key, const std::string& value, std::string& reason) override {
        if (backing_.full) {
            reason = "QuotaExceededError";
            return false;
        }
        if (!backing_.takeChange()) {
            reason = "the page is gone";
            return false;
        }
        ++backing_.writes;
        backing_.items[key] = value;
        return true;
    }
    bool remove(const std::string& key, std::string& reason) override {
        if (!backing_.takeChange()) {
            reason = "the page is gone";
            return false;
        }
        backing_.items.erase(key);
        return true;
    }

private:
    FakeBrowserStorage& backing_;
};

class StoragePreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { DebugLog::clear(); }
    std::unique_ptr<PreferenceStore> open() { return makeStoragePreferenceStore(std::make_unique<FakeStorage>(browser)); }
    static int errorLines() {
        int n = 0;
        for (const auto& line : DebugLog::lines()) n += line.isError ? 1 : 0;
        return n;
    }

    FakeBrowserStorage browser;
};

TEST_F(StoragePreferenceStoreTest, EveryWriteIsInTheStorageAtOnceAndReadsBackAfterAReopen) {
    auto store = open();
    store->setInt("Player's Coin", 125);
    store->setString("LastBonusTime", "638000000000000000");
    store->setInt("Player's HighStage", -3);
    EXPECT_EQ(browser.items.at("ringblade/Player's Coin"), "i:125");
    EXPECT_EQ(browser.items.at("ringblade/LastBonusTime"), "s:638000000000000000");

    store = open();
    EXPECT_EQ(store->getInt("Player's Coin"), 125);
    EXPECT_EQ(store->getString("LastBonusTime"), "638000000000000000");
    EXPECT_EQ(store->getInt("Player's HighStage"), -3);
    EXPECT_FALSE(store->getString("Player's Coin"));  // an integer does not read as a string
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(StoragePreferenceStoreTest, DeletesReachTheStorageAndLeaveThePagesOwnKeysAlone) {
    browser.items["theme"] = "dark";  // not ours
    auto store = open();
    store->setInt("A", 1);
    store->setInt("B", 2);
    store->deleteKey("A");
    EXPECT_FALSE(browser.items.count("ringblade/A"));
    store->deleteAll();
    EXPECT_FALSE(browser.items.count("ringblade/B"));
    EXPECT_EQ(browser.items.at("theme"), "dark");
    EXPECT_TRUE(open()->all().empty());
}

TEST_F(StoragePreferenceStoreTest, UnreadableEntriesAreSkippedWithOneLine) {
    struct Case {
        const char* stored;
        bool readable;
    };
    const Case cases[] = {{"i:12", true}, {"s:", true},     {"i:", false},  {"i:12x", false},
                          {"x:1", false}, {"12", false},   {"i:99999999999", false}, {"s:a:b", true}};
    int n = 0;
    for (const Case& c : cases) browser.items["ringblade/k" + std::to_string(n++)] = c.stored;
    auto store = open();
    n = 0;
    for (const Case& c : cases) EXPECT_EQ(store->hasKey("k" + std::to_string(n++)), c.readable) << c.stored;
    EXPECT_EQ(store->getString("k7"), "a:b");
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(StoragePreferenceStoreTest, AFullStorageIsReportedOncePlayGoesOnInMemoryAndCatchesUpLater) {
    auto store = open();
    store->setInt("Player's Coin", 10);
    browser.full = true;
    store->setInt("Player's Coin", 20);
    store->setInt("Player's HighStage", 4);
    store->setInt("Player's Coin", 30);
    EXPECT_EQ(store->getInt("Player's Coin"), 30);  // play goes on with the new values
    EXPECT_EQ(store->getInt("Player's HighStage"), 4);
    EXPECT_EQ(errorLines(), 1);
    EXPECT_EQ(browser.items.at("ringblade/Player's Coin"), "i:10");

    browser.full = false;
    store->setInt("SelectedKnifeIndex", 2);  // the next write carries the ones refused before
    EXPECT_EQ(browser.items.at("ringblade/Player's Coin"), "i:30");
    EXPECT_EQ(browser.items.at("ringblade/Player's HighStage"), "i:4");
    EXPECT_EQ(open()->getInt("Player's HighStage"), 4);
}

TEST_F(StoragePreferenceStoreTest, AStorageThatIsSwitchedOffKeepsThePlayerInMemoryWithOneLine) {
    browser.switchedOff = true;
    auto store = open();
    store->setInt("Player's Coin", 7);
    store->setInt("Player's Coin", 8);
    EXPECT_EQ(store->getInt("Player's Coin"), 8);
    EXPECT_EQ(errorLines(), 1);
    EXPECT_TRUE(browser.items.empty());
}

}  // namespace

// A batch reaches the storage as one record before its keys: wherever the page ends, the next
// start finds all of the batch or none of it.
TEST_F(StoragePreferenceStoreTest, APageEndingAtAnyChangeOfABatchKeepsAllOfItOrNone) {
    const std::map<std::string, std::string> before = {{"ringblade/Player's Coin", "i:500"}, {"ringblade/Gone", "i:1"}};
    using Values = std::vector<std::pair<std::string, PreferenceValue>>;
    const Values old = {{"Gone", 1}, {"Player's Coin", 500}};
    const Values bought = {{"KnifeUnlock_3", 1}, {"Player's Coin", 250}, {"SelectedKnifeIndex", 3}};
    int sawOld = 0, sawBought = 0;
    for (int changes = 0; changes <= 6; ++changes) {
        SCOPED_TRACE("changes before the end: " + std::to_string(changes));
        browser.items = before;
        browser.changesLeft = changes;
        {
            auto store = open();
            store->beginBatch();
            store->setInt("Player's Coin", 250);
            store->setInt("KnifeUnlock_3", 1);
            store->setInt("SelectedKnifeIndex", 3);
            store->deleteKey("Gone");
            EXPECT_EQ(store->getInt("Player's Coin"), 250);
            store->endBatch();
        }
        browser.changesLeft = -1;
        const Values reopened = open()->all();
        EXPECT_TRUE(reopened == old || reopened == bought);
        sawOld += reopened == old;
        sawBought += reopened == bought;
        EXPECT_FALSE(browser.items.count(kStoragePreferenceBatchKey)) << "the next start writes the batch out";
    }
    EXPECT_EQ(sawOld, 1);  // only when the record itself was never written
    EXPECT_EQ(sawBought, 6);
}

TEST_F(StoragePreferenceStoreTest, ASingleChangeIsOneWriteWithoutARecord) {
    auto store = open();
    store->beginBatch();
    store->setInt("Player's Coin", 7);
    store->endBatch();
    EXPECT_EQ(browser.writes, 1);
    EXPECT_EQ(browser.items.at("ringblade/Player's Coin"), "i:7");
}
