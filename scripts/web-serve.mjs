// Serves the web build's folder over HTTP: node scripts/web-serve.mjs DIR [HOST] [PORT] [PAGE]
// (PORT 0 picks a free one). Prints "Serving http://HOST:PORT/PAGE" once listening (PAGE:
// vantor.html unless given, e.g. "vantor.html?scene=Level1").
// Only files inside DIR are served, read-only, with the types browsers need for wasm.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';

const [dir, host = '127.0.0.1', port = '0', page = 'vantor.html'] = process.argv.slice(2);
if (!dir) {
  console.error('usage: web-serve.mjs DIR [HOST] [PORT]');
  process.exit(2);
}
const root = resolve(dir);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.ico': 'image/x-icon',
};

const server = createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path === '/') path = '/vantor.html';
  const file = normalize(join(root, path));
  if (!file.startsWith(root + sep)) {
    response.writeHead(404).end();
    return;
  }
  let info;
  try {
    info = statSync(file);
  } catch {
    info = null;
  }
  if (!info || !info.isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Content-Length': info.size,
    'Cache-Control': 'no-cache',
  });
  if (request.method === 'HEAD') response.end();
  else createReadStream(file).pipe(response);
});
server.listen(Number(port), host, () => {
  const { port: bound } = server.address();
  const everywhere = host === '0.0.0.0' || host === '::';
  if (everywhere) {
    // The addresses a phone on the same network can open.
    for (const entries of Object.values(networkInterfaces())) {
      for (const entry of entries) {
        if (entry.internal || entry.family !== 'IPv4') continue;
        console.log(`On the local network: http://${entry.address}:${bound}/${page}`);
      }
    }
  }
  console.log(`Serving http://${everywhere ? 'localhost' : host}:${bound}/${page}`);
});
