#!/usr/bin/env node
// Checks SARIF logs against the SARIF 2.1.0 JSON schema that Microsoft's SARIF package ships, and
// that every result names a rule of its run's rule list by id and index, which the schema cannot
// express. Usage: node validate.js FILE... ; exit 0 when all are valid, 1 otherwise.
'use strict';

const fs = require('fs');
const path = require('path');
const Ajv = require('ajv-draft-04');
const addFormats = require('ajv-formats');

const schemaFile = path.join(__dirname, 'node_modules/@microsoft/jest-sarif/lib/schemas/sarif-2.1.0-rtm.5.json');

function buildValidator() {
    // The schema's language pattern is written for JavaScript's classic (non-unicode) regular expressions.
    const ajv = new Ajv({ allErrors: true, strict: false, unicodeRegExp: false });
    addFormats(ajv);
    return ajv.compile(JSON.parse(fs.readFileSync(schemaFile, 'utf8')));
}

function ruleReferenceErrors(log) {
    const errors = [];
    (log.runs || []).forEach((run, runIndex) => {
        const rules = (run.tool && run.tool.driver && run.tool.driver.rules) || [];
        (run.results || []).forEach((result, resultIndex) => {
            const where = `runs[${runIndex}].results[${resultIndex}]`;
            const rule = rules[result.ruleIndex];
            if (!rule || rule.id !== result.ruleId)
                errors.push(`${where}: ruleId ${result.ruleId} is not rule ${result.ruleIndex} of the run`);
        });
    });
    return errors;
}

function checkFile(validate, file) {
    let log;
    try {
        log = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (error) {
        return [`not JSON: ${error.message}`];
    }
    const errors = validate(log) ? [] : validate.errors.map((e) => `${e.instancePath || '/'} ${e.message}`);
    return errors.concat(ruleReferenceErrors(log));
}

function main(files) {
    if (files.length === 0) {
        console.error('usage: validate.js FILE...');
        return 2;
    }
    const validate = buildValidator();
    let failed = false;
    for (const file of files) {
        const errors = checkFile(validate, file);
        errors.forEach((error) => console.error(`${file}: ${error}`));
        console.log(`${file}: ${errors.length === 0 ? 'valid SARIF 2.1.0' : `${errors.length} error(s)`}`);
        failed = failed || errors.length > 0;
    }
    return failed ? 1 : 0;
}

process.exit(main(process.argv.slice(2)));
