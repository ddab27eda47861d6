/*
 * Builds the tree that the runner's command line expects under a temporary directory, with its php
 * linked to the system PHP 8.2 binary, and writes scripts into it; program and arguments only
 * compute paths from root.
 */
#include "tests/runner/PhpInstall.h"

#include "tests/common/LogText.h"

#include <filesystem>

PhpInstall::PhpInstall(const std::string& directory) : root(directory)
{
    namespace fs = std::filesystem;
    fs::create_directories(root + "/gui/lighttpd/sbin");
    fs::create_directories(root + "/gui/lighttpd/etc");
    fs::create_directories(root + "/scripts");
    // create_symlink throws when the link already exists, so each directory can take only one
    // PhpInstall.
    fs::create_symlink("/usr/bin/php8.2", root + "/gui/lighttpd/sbin/php");
    // Error display and error logging are both off, so PHP's own error messages do not mix into
    // the output that the runner logs.
    writeFile(root + "/gui/lighttpd/etc/php-fcgi.ini", "display_errors = Off\nlog_errors = Off\n");
}

QString PhpInstall::program() const
{
    return QString::fromStdString(root + "/gui/lighttpd/sbin/php");
}

QStringList PhpInstall::arguments(const QString& script) const
{
    return {"-c", QString::fromStdString(root + "/gui/lighttpd/etc/php-fcgi.ini"), "-f", script};
}

QString PhpInstall::script(const std::string& name, const std::string& code) const
{
    const std::string path = root + "/scripts/" + name;
    writeFile(path, code);
    return QString::fromStdString(path);
}
