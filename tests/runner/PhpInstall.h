// A temporary product installation for the runner's tests: gui/lighttpd/sbin/php links to the
// real PHP 8.2 CLI and gui/lighttpd/etc/php-fcgi.ini holds a small ini file; scripts are written
// next to them.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class PhpInstall
{
public:
    explicit PhpInstall(const std::string& directory);

    const std::string& directory() const { return root; }
    // <directory>/gui/lighttpd/sbin/php
    QString program() const;
    // "-c", the ini file, "-f", the script: the command line that the runner builds.
    QStringList arguments(const QString& script) const;
    // Writes a PHP script into <directory>/scripts and returns its path.
    QString script(const std::string& name, const std::string& code) const;

private:
    std::string root;
};
