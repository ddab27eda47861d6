/*
 * When the test runs as root, the constructor hands the whole directory tree to nobody and
 * switches the real and effective ids to nobody, keeping root as the saved id. The destructor
 * takes root back through that saved id, user id before group id, since changing group ids needs
 * root again. Whether nobody can run the binaries is checked only after the switch.
 */
#include "tests/faults/Unprivileged.h"

#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

const char* const Unprivileged::impossible =
    "the test runs as root, and the account nobody cannot run vorl-host, the module and PHP here, "
    "so no account is at hand for which file permissions hold";

Unprivileged::Unprivileged(const std::string& directory)
{
    // Not root: there is nothing to switch and usable stays true.
    if (geteuid() != 0)
        return;
    const passwd* nobody = getpwnam("nobody");
    // From here on, only a successful switch and passing access checks make usable true.
    usable = false;
    if (!nobody)
        return;
    // lchown changes links themselves, not their targets.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
    lchown(directory.c_str(), nobody->pw_uid, nobody->pw_gid);
    // The saved ids stay root, so that root can be taken back; a program started meanwhile
    // runs as nobody alone.
    if (setgroups(0, nullptr) != 0 || setresgid(nobody->pw_gid, nobody->pw_gid, 0) != 0 ||
        setresuid(nobody->pw_uid, nobody->pw_uid, 0) != 0)
        return;
    switched = true;
    // access checks the real ids, which are now nobody's.
    usable = access(VORL_HOST_PATH, X_OK) == 0 && access(VORL_MODULE_PATH, R_OK) == 0 &&
             access("/usr/bin/php8.2", X_OK) == 0;
}

Unprivileged::~Unprivileged()
{
    if (switched) {
        setresuid(0, 0, 0);
        setresgid(0, 0, 0);
    }
}
