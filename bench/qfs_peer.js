// Times the npm package qfs-compression on the benchmark's inputs and checks
// that both compressors read each other's output.
// usage: node qfs_peer.js MODULE_DIR FILE...   (FILE.ours holds our output)
// prints per file: name <tab> compressed size <tab> processor ns per compress <tab> ours-readable
'use strict';
const fs = require('fs');
const path = require('path');
const qfs = require(path.resolve(process.argv[2], 'node_modules', 'qfs-compression'));

for (const file of process.argv.slice(3)) {
  const input = fs.readFileSync(file);
  let output = qfs.compress(input);
  fs.writeFileSync(file + '.qfs', output);
  // Processor time (user + system, all of node's threads), like the C++
  // side, so that other work on the machine does not count.
  let runs = 0;
  const start = process.cpuUsage();
  let elapsed = 0;
  while (runs < 3 || elapsed < 500000) {
    output = qfs.compress(input);
    runs++;
    const used = process.cpuUsage(start);
    elapsed = used.user + used.system;
  }
  elapsed *= 1000;  // ns
  const ours = fs.readFileSync(file + '.ours');
  const back = qfs.decompress(ours);
  const readable = Buffer.compare(Buffer.from(back), input) === 0;
  console.log([path.basename(file), output.length, elapsed / runs, readable ? 'yes' : 'no'].join('\t'));
}
