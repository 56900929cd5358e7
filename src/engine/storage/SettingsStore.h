// The key-value settings store: ints and texts by key, kept in one SQLite file.
// Writes made inside a batch are committed together in one transaction, with
// synchronous writes, so a crash or power loss leaves either the old or the new
// values, never a mix or a broken file.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine::storage {

class SettingsStore {
public:
    // Opens (or creates) the store at path. A file that is not a readable store
    // is logged, moved aside as path + ".corrupt" and replaced by an empty store.
    // An empty path gives a store kept in memory only; so does a file that
    // cannot be opened at all (logged, the file left untouched). Nothing here
    // throws: failures are logged and the store keeps going.
    explicit SettingsStore(const std::string& path);
    // Closing the store inside a batch that was never committed rolls the
    // batch back (and logs it): a batch is all or nothing, so the file keeps
    // the values from before the batch rather than part of it.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] bool hasKey(const std::string& key) const;
    // A key holding a value of the other kind reads as absent for that kind.
    [[nodiscard]] std::optional<int> getInt(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> getString(const std::string& key) const;
    [[nodiscard]] int getInt(const std::string& key, int fallback) const;
    [[nodiscard]] std::string getString(const std::string& key, const std::string& fallback) const;

    // Outside a batch each set is its own transaction.
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);

    // Groups the sets that follow into one transaction, committed by commitBatch.
    // Batches do not nest: a second beginBatch inside one is ignored, and so is
    // a commitBatch outside one. Reads inside a batch see its sets.
    void beginBatch();
    void commitBatch();

    [[nodiscard]] const std::string& path() const noexcept { return path_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

// The process-wide store used by the game; set up by the application at start-up.
// Until then (and in tests that do not set one, or after setSettings(nullptr))
// it is an in-memory store.
SettingsStore& settings();
void setSettings(std::unique_ptr<SettingsStore> store);

} // namespace engine::storage
