// How the add-in reaches the notifier: a local socket named after the notifier's window, in the
// user's private runtime folder. Each connection carries one line, "reload" (the list file changed:
// read it again and replay) or "replay" (show the alarms again). The notifier holds the instance
// lock while it runs, and only then may it remove a socket file left behind.
#pragma once
#include <filesystem>
#include <string_view>

class NotifierLink
{
  public:
    static constexpr char SocketName[] = "BN Notify window";
    static constexpr char InstanceLockName[] = "{B8B60EBC-BC70-49d2-A68D-B329263540C0}";
    static constexpr std::string_view Reload = "reload";
    static constexpr std::string_view Replay = "replay";
    // The longest line a notifier takes.
    static constexpr size_t MaxLine = 64;

    // The socket's path; empty when there is no private runtime folder.
    static std::filesystem::path SocketPath();
    // Connects, writes `word` and a line feed, and closes, never waiting for the notifier. False
    // when nobody listens (or the word could not be handed over at once).
    static bool post(std::string_view word);
};
