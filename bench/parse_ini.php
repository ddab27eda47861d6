<?php
// PHP's own reading of an ini file, the baseline of the configuration layer's benchmark:
// parse_ini_file of the file named by the first argument, timed over repeated parses.
// Prints the median of five batches, in microseconds per parse.
$file = $argv[1];
$parses = isset($argv[2]) ? (int)$argv[2] : 200;
parse_ini_file($file);
$perParse = [];
for ($batch = 0; $batch < 5; $batch++) {
    $start = hrtime(true);
    for ($i = 0; $i < $parses; $i++) {
        parse_ini_file($file);
    }
    $perParse[] = (hrtime(true) - $start) / $parses / 1000;
}
sort($perParse);
printf("%.1f\n", $perParse[2]);
