<?php
// Says that the scheduler is alive.
echo "heartbeat at ", date('H:i:s'), "\n";
