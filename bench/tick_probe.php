<?php
// The script of the tick benchmark: the runner child runs it at every tick, and it appends the
// monotonic time in nanoseconds to the file that VORL_BENCH_TICKS names.
file_put_contents(getenv('VORL_BENCH_TICKS'), hrtime(true) . "\n", FILE_APPEND);
