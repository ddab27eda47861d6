<?php
// Reports the free space of the file system that holds the working directory.
$free = disk_free_space('.');
$total = disk_total_space('.');
printf("disk: %.1f%% free (%d MiB of %d MiB)\n", 100 * $free / $total, $free >> 20, $total >> 20);
