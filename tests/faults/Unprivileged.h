// Tests where file permissions have to hold. Root passes every permission check, so a test run
// as root hands its installation to the account "nobody" and acts as that account for a while:
// a vorl-host started meanwhile runs as nobody alone.
#pragma once

#include <string>

class Unprivileged
{
public:
    // Acts as nobody, with the directory tree handed over to it, when the test runs as root;
    // otherwise as the test's own account, which is no root.
    explicit Unprivileged(const std::string& directory);
    // Takes root back, when it was given up.
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // False when the test runs as root and nobody cannot run vorl-host, the module and the
    // PHP CLI here.
    bool possible() const { return usable; }

    static const char* const impossible; // why a test skips when it is not possible

private:
    bool switched = false;
    bool usable = true;
};
