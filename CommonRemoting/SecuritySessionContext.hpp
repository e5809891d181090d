#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingSecurityToken.hpp"

#include <cstdint>
#include <mutex>
#include <set>

namespace CommonRemoting
{

// The session tokens that are valid on one connection, with the timer at
// which the authorizator prolongs them: at half of the longest time-out among
// the tokens. Created by the security context sink for the connection's first
// request and destroyed when its session closes.
//
// Locking: the connection's thread reads the tokens while the authorizator (or
// a login service on another connection's thread) changes them; every member
// is guarded by the context's own mutex. Times are milliseconds of the
// monotonic tick count (RemotingEnvironment::GetTickCount); the operations
// that read the clock have twins that take "now", for the timer logic alone.
class SecuritySessionContext : public CRemotingObject
{
public:
    // No prolonging due.
    static constexpr std::int64_t NoInterval = -1;

    SecuritySessionContext() = default;
    SecuritySessionContext(const SecuritySessionContext&) = delete;
    SecuritySessionContext& operator=(const SecuritySessionContext&) = delete;

    // True for token 0 (no token); otherwise whether the token is held.
    bool HasSecurityToken(RemotingSecurityToken token) const;
    // False when the token is held already. The first token starts the
    // prolong timer at half its time-out; later ones raise the interval to
    // half of theirs when that is longer.
    bool AddSecurityToken(RemotingSecurityToken token, std::int64_t timeout);
    bool AddSecurityToken(RemotingSecurityToken token, std::int64_t timeout, std::int64_t now);
    // False when the token was not held; removing the last one stops the timer.
    bool RemoveSecurityToken(RemotingSecurityToken token);
    // False while no prolonging is due (negative interval).
    bool IsProlongSessionsTimeout() const;
    bool IsProlongSessionsTimeout(std::int64_t now) const;
    // Restarts the timer now with half the time-out (a time-out below 3 is
    // taken as it is, so -1 stays -1).
    void RestartProlongSessionsTimeout(std::int64_t timeout);
    void RestartProlongSessionsTimeout(std::int64_t timeout, std::int64_t now);

    // A copy of the tokens, in order.
    std::set<RemotingSecurityToken> GetSecurityTokens() const;
    std::int64_t GetProlongStart() const;
    std::int64_t GetProlongInterval() const;

private:
    static std::int64_t Now();
    void RestartLocked(std::int64_t timeout, std::int64_t now);

    mutable std::mutex mutex;
    // Guarded by mutex.
    std::set<RemotingSecurityToken> tokens;
    std::int64_t prolongStart = 0;
    std::int64_t prolongInterval = NoInterval;
};

} // namespace CommonRemoting
