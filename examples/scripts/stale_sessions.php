<?php
// A job that fails: it looks for a session directory that this example does not have.
$dir = '/nonexistent/sessions';
if (!is_dir($dir)) {
    echo "session directory $dir is missing\n";
    exit(2);
}
