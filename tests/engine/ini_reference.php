<?php
// Real PHP's side of the comparison with the engine's ini parser, in the canonical text that
// tests/engine/IniDump.h describes.
//   php8.2 -n ini_reference.php parse FILE...
//     for each file a line "== FILE", then what parse_ini_file(FILE, true, INI_SCANNER_NORMAL)
//     gives, its warnings first;
//   php8.2 [-c PHP_INI] [-d DEFINITION]... ini_reference.php loaded FILE
//     the php.ini directives that PHP holds after its start-up, sorted, looked up under every key
//     that FILE names.

function canonical(string $text, bool $isKey): string
{
    $out = '';
    for ($i = 0; $i < strlen($text); $i++) {
        $c = $text[$i];
        $byte = ord($c);
        $special = $c === '\\' || ($isKey && ($c === '[' || $c === ']' || $c === '='));
        $out .= $byte >= 0x20 && $byte < 0x7f && !$special ? $c : sprintf('\\x%02x', $byte);
    }
    return $out;
}

function write(array $array, string $path, bool $sorted): void
{
    if ($sorted) {
        ksort($array, SORT_STRING);
    }
    foreach ($array as $key => $value) {
        $elementPath = $path . '[' . canonical((string)$key, true) . ']';
        if (is_array($value)) {
            echo $elementPath, "{}\n";
            write($value, $elementPath, false);
        } else {
            echo $elementPath, '=', canonical($value, false), "\n";
        }
    }
}

function parseFiles(array $files): void
{
    set_error_handler(function (int $level, string $message): bool {
        if (substr($message, -1) === "\n") {
            $message = substr($message, 0, -1);
        }
        echo $level === E_WARNING ? 'warning: ' . canonical($message, false) : "level $level", "\n";
        return true;
    });
    foreach ($files as $file) {
        echo "== $file\n";
        $result = parse_ini_file($file, true, INI_SCANNER_NORMAL);
        if ($result === false) {
            echo "false\n";
        } else {
            write($result, '', false);
        }
    }
}

// The keys that a file names: every end of a run of the bytes that a key may hold (where a value
// or a section name ended), its spaces trimmed, the empty key included; and for the keys of HOST
// and PATH sections, every end of a run up to its first "]", without the "/" and "\" that end it
// and the spaces that begin it, as it is and in lower case.
function keysNamedIn(string $file): array
{
    $content = file_get_contents($file);
    if (substr($content, 0, 3) === "\xEF\xBB\xBF") {
        $content = substr($content, 3);
    }
    $keys = [];
    foreach (preg_split('/[=\n\r\t;&|^$~(){}!"\[]+/', $content) as $run) {
        for ($start = 0; $start <= strlen($run); $start++) {
            $end = substr($run, $start);
            $section = ltrim(rtrim(explode(']', $end)[0], "/\\"), " ");
            array_push($keys, trim($end, " "), $section, strtolower($section));
        }
    }
    return $keys;
}

// The php.ini directives that PHP holds under the keys that the file names, sorted.
function loadedDirectives(string $file): void
{
    $table = [];
    foreach (keysNamedIn($file) as $name) {
        if (!array_key_exists($name, $table) && ($value = get_cfg_var($name)) !== false) {
            $table[$name] = $value;
        }
    }
    write($table, '', true);
}

if ($argv[1] === 'parse') {
    parseFiles(array_slice($argv, 2));
} else {
    loadedDirectives($argv[2]);
}
